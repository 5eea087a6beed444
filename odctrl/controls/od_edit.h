// CODEdit: the library's own single-line edit over code-page 936 bytes: its text, caret, selection,
// horizontal scrolling, keyboard and mouse, clipboard, password masking (a character or a picture
// per byte), number and read-only forms, a byte limit, a plain, pictured or see-through
// background, a right-button menu of its own, and EN_CHANGE to its parent.
#pragma once

#include <string>

#include "afx_wnd.h"
#include "od_border.h"
#include "od_image.h"
#include "od_mem_dc.h"
#include "od_menu_wnd.h"
#include "od_theme.h"
#include "od_tooltip.h"

class CODEdit : public CWnd, public CODTakeOver {
  DECLARE_DYNAMIC(CODEdit)

 public:
  // The numbers an instance keeps with a set flag each, in their order.
  enum Value {
    kDisabledTextColour, kTextColour, kDisabledBackColour, kBackColour, kSelTextColour, kSelBackColour,
    kCaretColour, kBorderColour, kCaretWidth, kBorderWidth, kUsePasswordImage, kBackMode, kValues
  };
  // The texts, likewise.
  enum Text { kFontSpec, kBackImageSpec, kPasswordImageSpec, kMenuCut, kMenuCopy, kMenuPaste, kMenuClear,
              kMenuSelAll, kTexts };
  enum : UINT { kCaretTimer = 9001, kPasswordImageTimer = 9002, kBackImageTimer = 9003 };
  // The right-button menu's commands.
  enum : UINT { kCmdCut = 9001, kCmdCopy, kCmdPaste, kCmdClear, kCmdSelectAll };

  CODEdit();
  ~CODEdit() override;

  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return Create(nullptr, nullptr, style, rect, parent, id);
  }
  /// An edit in place of the parent's dialog item `id` (which is destroyed); null without the item.
  virtual CWnd* CreateFromDlgItem(DWORD style, UINT id, CWnd* parent);
  /// An edit in place of `window`, with its style, id and parent.
  virtual CWnd* ReplaceWindow(HWND window);
  /// DDX_ODControl's way in: the edit in place of the dialog's item.
  BOOL TakeOverItem(HWND item) override { return ReplaceWindow(item) != nullptr; }
  virtual void NotifyChange();
  virtual void ApplyTheme();

  void SetText(LPCSTR text);
  const std::string& GetText() const { return m_text; }
  void InsertText(LPCSTR text, int position);
  void SetSel(int start, int end);
  void GetSel(int* start, int* end) const;
  void GetSelText(std::string* out) const;
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  void SelectAll() { SetSel(0, -1); }
  void SetReadOnly(BOOL on);
  /// The longest text in bytes; -1 none.
  void SetLimitText(int limit) { m_nLimit = limit; }
  int GetLimitText() const { return m_nLimit; }
  void SetFont(const LOGFONTA& font, BOOL redraw = TRUE);
  const LOGFONTA& GetLogFont() const { return m_font; }
  /// A width below 0 or a colour of 0xFFFFFFFF leaves that part as it is.
  void SetBorder(int width, COLORREF colour);
  BOOL SetUsePasswordImage(BOOL on);
  int SetBackMode(int mode);
  void SetNotify(BOOL on) { m_bNotify = on; }
  BOOL GetNotify() const { return m_bNotify; }
  LPCSTR SetTooltipText(LPCSTR text);
  void TakeParentSnapshot(CDC* parentDC);

  int GetValue(int index) const { return index >= 0 && index < kValues ? m_values[index] : -1; }
  int GetCaret() const { return m_nCaret; }
  int GetScrollX() const { return m_nScrollX; }
  BOOL IsCaretOn() const { return m_bCaretOn && m_bFocused; }
  CODMenuWnd& GetMenuWnd() { return m_menuWnd; }

  BOOL PreTranslateMessage(MSG* msg) override;
  static void LoadThemeSettings();

 protected:
  virtual void DrawContent(CDC* dc, const RECT& area);
  virtual void DrawBorder(CDC* dc, const RECT& rect);
  virtual void DrawBackground(CDC* dc, const RECT& area);
  virtual void DrawPasswordImages(CDC* dc, const RECT& area);
  virtual void DrawText(CDC* dc, const RECT& area);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int OnCreate(LPCREATESTRUCT create);
  void OnChar(UINT c, UINT repeat, UINT flags);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnTimer(UINT_PTR id);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  UINT OnGetDlgCode();
  void OnEnable(BOOL on);
  void OnContextMenu(CWnd* window, CPoint point);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnPaint();
  LRESULT OnGetText(WPARAM size, LPARAM buffer);
  LRESULT OnGetTextLength(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM text);
  LRESULT OnClearMessage(WPARAM, LPARAM);
  LRESULT OnCopyMessage(WPARAM, LPARAM);
  LRESULT OnCutMessage(WPARAM, LPARAM);
  LRESULT OnPasteMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Where a double-byte character stands between WM_CHAR bytes.
  enum Pending { kNoLead, kTrailExpected, kTrailRefused };

  void TakeFont();
  void SetUp();
  void CopyClassValues();
  void LoadImages();
  void PlayImages();
  BOOL IsPassword() const { return (m_nStyle & ES_PASSWORD) != 0; }
  BOOL IsReadOnly() const { return (m_nStyle & ES_READONLY) != 0; }
  bool HasSel() const { return m_nSelStart >= 0 && m_nSelLen != 0; }
  void ClearSel();
  void Select(int anchor, int caret);
  void DeleteSel();
  void Insert(const std::string& bytes, int at);
  int CharLenAt(int index) const;
  int CharStartBefore(int index) const;
  void MoveCaret(int caret, bool extend);
  void KeyMove(UINT key, bool shift);
  void KeyDelete(UINT key, bool shift, bool control);
  bool CharAllowed(BYTE c);
  RECT TextArea() const;
  int CaretX(int index) const;
  int HitTest(int x) const;
  void ScrollToCaret();
  void RestartBlink();
  void DrawCaret(HDC dc, int x, int top, int height);
  POINT CaretMenuPoint() const;
  void ShowMenu(POINT screen);

  CODBorder m_border;
  CODBkSnapshot m_snapshot;
  int m_values[kValues];
  BOOL m_valueSet[kValues] = {};
  char m_chPassword = '*';
  BOOL m_bPasswordSet = FALSE;
  std::string m_texts[kTexts];
  BOOL m_textSet[kTexts] = {};
  LOGFONTA m_font{};
  BOOL m_bFontSet = FALSE;
  DWORD m_nStyle = 0;
  BOOL m_bCaretEnabled = FALSE;
  std::string m_tooltipText;
  int m_nCaret = 0;
  BOOL m_bCaretOn = TRUE;
  BOOL m_bFocused = FALSE;
  std::string m_text;
  int m_nPasswordImageSpacing = 1;
  BOOL m_bNotify = TRUE;
  CODTooltip m_tooltip;
  CODMenuWnd m_menuWnd;
  int m_nLimit = -1;
  int m_nTextLeft = 2, m_nTextTop = 2;
  int m_nSelStart = -1, m_nSelAnchor = -1, m_nSelLen = 0;
  BOOL m_bDragging = FALSE;
  int m_nScrollX = 0;
  int m_nDragAnchor = 0;
  BOOL m_bMouseOver = TRUE;
  CODImage m_backImage;
  CODImage m_passwordImage;
  Pending m_pending = kNoLead;  // per edit: two edits typed into at once keep their own

  static int s_values[kValues];
  static char s_chPassword;
  static std::string s_texts[kTexts];
};
