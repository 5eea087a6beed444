// CODListBox: the library's own list box, a scroll control that keeps its items itself, draws them
// in the theme's colours with an optional image each and the hovered item highlighted, and tells
// its parent what changed with the standard list-box WM_COMMAND codes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "afx_imagelist.h"
#include "od_scroll_ctrl.h"

class CODListBox : public CODScrollCtrl {
  DECLARE_DYNCREATE(CODListBox)

 public:
  /// One item, owned by the list box.
  struct Item {
    int nHeight = 0;  // its own height, for LBS_OWNERDRAWVARIABLE
    std::unique_ptr<std::string> text;
    DWORD dwData = 0;
    DWORD dwState = 0;  // kSelected
    UINT nFlags = 0;    // kHasImage
    int nImage = -1;
    int nDrawFlag = 0;
  };
  enum : DWORD { kSelected = 0x2 };
  static constexpr UINT kHasImage = 0x2;
  // Sent before LBN_SELCHANGE on every click on an item.
  enum : UINT { kNotifyItemClick = 0x3EE };
  enum : int { kLineSize = 14, kDefaultItemHeight = 12 };
  using CompareFn = int (*)(const Item& a, const Item& b);

  CODListBox();
  ~CODListBox() override;

  LPCSTR GetWndClassName() const override { return "ODListBox"; }

  int GetCount() const { return static_cast<int>(m_items.size()); }
  DWORD GetItemData(int index) const;
  int SetItemData(int index, DWORD data);
  int GetItemHeight(int index) const;
  int SetItemHeight(int index, int height);
  /// In client coordinates (the list scrolled); -1 when the index is out of range.
  int GetItemRect(int index, RECT* rect) const;
  int GetText(int index, CString& text) const;
  int SetText(int index, LPCSTR text);

  /// The new item's index. `flags` kHasImage draws `image` of the image list before the text.
  int AddString(LPCSTR text, DWORD data = 0, UINT flags = 0, int image = -1, int drawFlag = 0);
  /// Index 0 or below inserts first, at or beyond the count appends.
  int InsertString(int index, LPCSTR text, UINT flags = 0, int image = -1, int drawFlag = 0);
  /// The new count (-1 for an index out of range).
  int DeleteString(int index);
  void ResetContent();

  /// The first item after `start` (-1: from the first) whose text is `text`; no wrapping.
  int FindStringExact(int start, LPCSTR text) const;
  /// As FindStringExact, then selects that item too.
  int SelectString(int start, LPCSTR text);
  int GetCurSel() const;
  /// Single-selection lists only: selects the one item and tells the parent.
  int SetCurSel(int index);
  int SetSel(int index, BOOL select = TRUE);
  BOOL GetSel(int index) const;
  int GetTopIndex() const;
  int SetTopIndex(int index);
  int ItemFromPoint(int x, int y) const;
  int GetHotItem() const { return m_nHotItem; }
  void SetHorizontalExtent(int pixels);
  int GetHorizontalExtent() const { return m_nHorizontalExtent; }
  /// Null compares texts as strings.
  void SortItems(CompareFn compare = nullptr);
  /// Takes the image list; images are drawn `indent` pixels from the left.
  void SetImageList(HIMAGELIST images, int indent);
  void SetNotify(BOOL notify) { m_bNotify = notify; }
  BOOL GetNotify() const { return m_bNotify; }
  // What a combo's face needs to draw an item as the list draws it.
  const Item* GetItem(int index) const { return index >= 0 && index < GetCount() ? m_items[index].get() : nullptr; }
  const LOGFONTA& GetLogFont() const { return m_font; }
  COLORREF GetNormalTextColor() const { return m_colours[kNormalText]; }
  CImageList* GetImageList() { return &m_images; }
  int GetImageIndent() const { return m_nImageIndent; }

  COLORREF SetNormalBkColor(COLORREF colour, BOOL redraw = TRUE);
  COLORREF SetSelBkColor(COLORREF colour, BOOL redraw = TRUE);
  COLORREF SetNormalTextColor(COLORREF colour, BOOL redraw = TRUE);
  COLORREF SetSelTextColor(COLORREF colour, BOOL redraw = TRUE);
  COLORREF SetHotTextColor(COLORREF colour, BOOL redraw = TRUE);

  static void LoadThemeSettings();
  void ApplyTheme();
  static COLORREF s_crNormalBk, s_crSelBk, s_crNormalText, s_crSelText, s_crHotText;

 protected:
  void OnDraw(CDC* dc) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT create);
  void OnDestroy();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnSetFocus(CWnd* old);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  UINT OnGetDlgCode() { return DLGC_WANTARROWS; }
  DECLARE_MESSAGE_MAP()

 private:
  BOOL Variable() const;
  int ItemTop(int index) const;
  int TotalHeight() const;
  void UpdateScrollSizes();
  void ClearSelection();
  void Notify(UINT code);
  void Repaint();
  void ScrollIntoView(int index, int previous);
  COLORREF SetColour(int which, COLORREF value, BOOL redraw);

  std::vector<std::unique_ptr<Item>> m_items;
  int m_nItemHeight = kDefaultItemHeight;
  int m_nHorizontalExtent = 0;
  int m_nHotItem = -1, m_nAnchorItem = -1, m_nFoundTop = -1;
  CSize m_line{kLineSize, kLineSize};
  CSize m_client;
  CImageList m_images;
  int m_nImageIndent = 0;
  // Normal background, selected background, normal text, selected text, hot text; a colour set
  // through its setter keeps to it through theme changes.
  enum { kNormalBk, kSelBk, kNormalText, kSelText, kHotText, kColours };
  COLORREF m_colours[kColours] = {};
  UINT m_setColours = 0;
  LOGFONTA m_font{};
  BOOL m_bNotify = TRUE;
};
