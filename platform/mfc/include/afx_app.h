// The application object: its start-up road and message loop, its document templates, its names
// and its profile of settings kept in the registry.
#pragma once

#include "afx_coll.h"
#include "afx_obj.h"
#include "afx_string.h"
#include "windows.h"

// WinHelp's command for the help of one context.
#define HELP_CONTEXT 0x0001u

class CWnd;
class CDocTemplate;

// The one application object of the program. Its constructor registers it (AfxGetApp); the
// program's main() runs it through AfxWinMain: InitInstance, then Run (the message loop) until
// WM_QUIT, then ExitInstance, whose result is the program's exit code.
// m_pszAppName, m_pszRegistryKey and m_pszProfileName are heap copies (strdup) that the object
// frees; code that replaces one frees the old copy and stores a new one, or swaps it for the
// length of a call and puts it back.
class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // The application's name; without one, the program file's name without extension.
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  // Start-up and shut-down hooks for the derived application. ExitInstance answers the exit code
  // the loop ended with (WM_QUIT's wParam).
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop: PumpMessage until WM_QUIT, OnIdle whenever the queue is empty; returns
  // ExitInstance's result.
  virtual int Run();
  // Takes and dispatches one message (after PreTranslateMessage); FALSE on WM_QUIT.
  virtual BOOL PumpMessage();
  // Idle work while the queue is empty: count 0 asks for more, count 1 frees temporary objects.
  virtual BOOL OnIdle(LONG lCount);
  // Help for a context (nCmd HELP_CONTEXT) from the application's help file. This platform has no
  // help engine: the request is refused with a message.
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  // Offers a message to the windows from its own up to the main window before it is dispatched.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Whether a message ends an idle period (mouse moves in place and paints do not).
  virtual BOOL IsIdleMessage(MSG* pMsg);

  // Documents: the application owns its templates; OnFileNew opens a new document of the first.
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const { return m_templates.GetHeadPosition(); }
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(m_templates.GetNext(pos));
  }
  void OnFileNew();
  // Closes every document of every template (their frames go with them).
  void CloseAllDocuments(BOOL bEndSession);
  BOOL SaveAllModified();
  // Posts WM_CLOSE to the main window.
  void OnAppExit();
  // The wait cursor: 1 begins one (they nest), -1 ends one, 0 shows the cursor the count asks
  // for again. This platform draws no cursor of its own: the count is what there is to keep.
  virtual void DoWaitCursor(int nCode);
  int m_nWaitCursorCount = 0;

  // Keeps the profile in the registry under HKEY_CURRENT_USER\Software\<key>\<profile name>;
  // the profile name becomes a copy of the application's name.
  void SetRegistryKey(LPCSTR lpszRegistryKey);
  // The profile's key, created when missing; NULL without a registry key. The caller closes it.
  HKEY GetAppRegistryKey();
  // A section's key below the profile's key, created when missing ("" is the profile's key itself).
  HKEY GetSectionKey(LPCSTR lpszSection);

  // A REG_DWORD value of a section, or the default when it is missing or of another type.
  UINT GetProfileIntA(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
  // A string value of a section, or the default ("" when none) when it is missing.
  CString GetProfileStringA(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
  BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
  // Writes a REG_SZ value; a NULL value removes the entry, a NULL entry removes the section.
  BOOL WriteProfileStringA(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
  // A REG_BINARY value in a new[] block the caller deletes; FALSE (and NULL, 0) when missing.
  BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
  BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);

  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszRegistryKey = nullptr;
  LPCSTR m_pszProfileName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  // The main window: its destruction ends the message loop.
  CWnd* m_pMainWnd = nullptr;
  // The message being handled by the loop.
  MSG m_msgCur{};
  // The thread that made the application object: the one whose messages the loop runs.
  DWORD m_nThreadID = GetCurrentThreadId();

  DECLARE_MESSAGE_MAP()

 private:
  void DeleteTemplates();

  CPtrList m_templates;
  POINT m_lastMouse{-1, -1};
  UINT m_lastMouseMessage = 0;
};

// The application object, or NULL before it is constructed.
CWinApp* AfxGetApp();
// The application's main window, or NULL.
CWnd* AfxGetMainWnd();
// A message box owned by the active window (else the main window) with the application's name as
// its caption; answers the button pressed.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The start-up road: runs the application object's InitInstance, then Run; when InitInstance
// fails, destroys any main window and runs ExitInstance. Returns the exit code (-1 without an
// application object). A NULL command line takes the program's own arguments.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

#ifndef GetProfileString
#define GetProfileString GetProfileStringA
#endif
#ifndef GetProfileInt
#define GetProfileInt GetProfileIntA
#endif
#ifndef WriteProfileString
#define WriteProfileString WriteProfileStringA
#endif
