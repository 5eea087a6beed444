// The document/view architecture: frame windows, views (plain, scrolling, form), documents and
// the document templates that make a document, its frame and its view by run-time class.
#pragma once

#include "afx_app.h"
#include "afx_coll.h"
#include "afx_wnd.h"

class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;

// Frame styles in the low word of the window style: the document's title is added to the
// frame's title, before it (FWS_PREFIXTITLE) or after it.
#define FWS_ADDTOTITLE 0x00008000u
#define FWS_PREFIXTITLE 0x00004000u
// The id of the frame's first view, and the message that starts a view's life.
#define AFX_IDW_PANE_FIRST 0xE900u
#define WM_INITIALUPDATE 0x0364u
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)
#define ID_FILE_NEW 0xE100u
#define ID_APP_EXIT 0xE141u
// The context-help command, and what a window is asked in that mode: its help context at the
// point (lParam, client coordinates), 0 for none.
#define ID_CONTEXT_HELP 0xE145u
#define WM_HELPHITTEST 0x0366u

// What a frame's creation needs to make its view: handed through lpCreateParams.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// A top-level window that holds a view and routes commands to it. A frame on the heap deletes
// itself when its window is destroyed; closing the main frame closes the documents and ends
// the application's loop.
class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd() = default;
  static const CRect rectDefault;

  // Creates the window (class "AfxFrameOrView" when none is named); the context's view class,
  // when given, becomes the frame's first view.
  // It hides the window's Create on purpose, as the platform's frame does: the two take the same
  // leading arguments, and with both in view a 0 for the menu name would choose the window's (its id).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
                      DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
#pragma GCC diagnostic pop
  // Creates the frame with the title (first line of string nIDResource) and icon of the resource.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  // Places the first view over the whole client area.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  virtual void ActivateFrame(int nCmdShow = -1);
  // Makes the view active (and sends WM_INITIALUPDATE to every view), then shows the frame.
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  void SetTitle(LPCSTR title) { m_strTitle = title; }
  CString GetTitle() const { return m_strTitle; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  int OnCreate(LPCREATESTRUCT lpcs);
  void OnClose();
  void OnSize(UINT nType, int cx, int cy);
  void OnSetFocus(CWnd* pOldWnd);
  // Context help, for a frame whose map gives ID_CONTEXT_HELP to it: the help cursor, and the
  // frame keeps the mouse and keys until Escape (nothing) or a click, which asks the window under
  // it, then its parents, for a help context (WM_HELPHITTEST) and hands the first to the
  // application's WinHelp. Everything else goes on meanwhile.
  void OnContextHelp();
  BOOL m_bHelpMode = FALSE;  // in context help now

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  void PostNcDestroy() override;

  CString m_strTitle;
  CView* m_pViewActive = nullptr;

  DECLARE_MESSAGE_MAP()
};

// A child window that shows a document: drawn by OnDraw from WM_PAINT, attached to its
// document while it lives, deleted with its window.
class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnPrepareDC(CDC* pDC) {}
  virtual void OnInitialUpdate();
  // The document changed (from UpdateAllViews): the base repaints the view.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  int OnCreate(LPCREATESTRUCT lpcs);
  void OnDestroy();
  void OnPaint();
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

 protected:
  CView() = default;
  void PostNcDestroy() override;
  LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

  CDocument* m_pDocument = nullptr;

 private:
  friend class CDocument;

  DECLARE_MESSAGE_MAP()
};

// A view over a larger logical area: the scroll position moves the drawing's origin.
class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 public:
  // Sets the logical size (MM_TEXT: pixels) and the page and line steps (0: a tenth and a
  // hundredth of the size).
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = CSize(0, 0),
                      const SIZE& sizeLine = CSize(0, 0));
  CPoint GetScrollPosition() const { return m_pos; }
  CSize GetTotalSize() const { return m_total; }
  // Scrolls to the position, kept within the area beyond the client size.
  void ScrollToPosition(POINT pt);
  void OnPrepareDC(CDC* pDC) override;

  void OnSize(UINT nType, int cx, int cy);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

 protected:
  CScrollView() = default;

 private:
  int Step(int bar, UINT code, UINT pos) const;

  int m_nMapMode = MM_TEXT;
  CSize m_total, m_page, m_line;
  CPoint m_pos;

  DECLARE_MESSAGE_MAP()
};

// A view laid out by a dialog template of the resource module: a child dialog whose controls the
// view's data exchange fills at OnInitialUpdate, scrollable over the template's size, with the
// dialog manager's keys for its controls.
class CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)
 public:
  // Makes the dialog from the template as the view's window (the context reaches OnCreate), then
  // gives it the requested border, id, place and visibility. FALSE when the template is missing.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
  void OnDraw(CDC*) override {}
  // Loads the controls (UpdateData(FALSE)), then the view's initial update.
  void OnInitialUpdate() override;
  // The frames' keys first, then the dialog manager for the form's controls.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  UINT GetTemplateId() const { return m_nIDTemplate; }

 protected:
  explicit CFormView(UINT nIDTemplate)
      : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDTemplate(nIDTemplate) {}
  explicit CFormView(LPCSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}
  LPCSTR m_lpszTemplateName;
  UINT m_nIDTemplate = 0;
};

// The data a frame and its views show. Deleted by OnCloseDocument (m_bAutoDelete).
class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  // Sets the title and refreshes the titles of the frames that show it.
  virtual void SetTitle(LPCSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  virtual void SetPathName(LPCSTR lpszPathName) { m_strPathName = lpszPathName; }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  BOOL IsModified() const { return m_bModified; }
  void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  void AddView(CView* pView);
  void RemoveView(CView* pView);
  POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  CView* GetNextView(POSITION& pos) const { return static_cast<CView*>(m_viewList.GetNext(pos)); }
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
  void UpdateFrameCounts();

  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
  // Destroys the frames of its views and, with m_bAutoDelete, deletes the document.
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual BOOL SaveModified();
  virtual void PreCloseFrame(CFrameWnd* pFrame) {}
  // Called when a view leaves: without views left an auto-deleting document closes.
  virtual void OnChangedViewList();
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  BOOL m_bAutoDelete = TRUE;

 protected:
  CDocument() = default;

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  CPtrList m_viewList;
  BOOL m_bModified = FALSE;

 private:
  friend class CDocTemplate;
  DECLARE_MESSAGE_MAP()
};

// Makes documents of one class, each shown in a new frame of one class with a view of one
// class, by their run-time classes. String nIDResource holds "frame title\ndocument name".
class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  enum DocStringIndex { windowTitle, docName };

  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& pos) const = 0;
  virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual void SetDefaultTitle(CDocument* pDocument);
  virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
  virtual void CloseAllDocuments(BOOL bEndSession);
  BOOL SaveAllModified();

 protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
               CRuntimeClass* pViewClass);

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
};

// A template of one document at a time, shown in the application's main frame.
class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                     CRuntimeClass* pViewClass)
      : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}
  ~CSingleDocTemplate() override;

  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& pos) const override;
  // Without a path: a new document (OnNewDocument) in a new frame, which becomes the main window
  // when there is none. With a document open already, that document is started anew.
  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;

 protected:
  CDocument* m_pOnlyDoc = nullptr;
};
