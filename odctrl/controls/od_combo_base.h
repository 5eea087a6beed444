// What the library's two combos share: the composite of an edit, a drop button and a popup
// drop-down holding a list in a scroll container; its layout, opening and closing, the standard
// combo-box answers and CBN_ notifications to the parent, and taking over a dialog's combo box.
#pragma once

#include <memory>

#include "od_button.h"
#include "od_edit.h"
#include "od_ncmgr_wnd.h"
#include "od_sb_container.h"
#include "od_theme.h"

class CODComboBase;

/// The combo's edit part: a CODEdit that tells its combo when the focus comes and goes.
class CODComboEdit : public CODEdit {
 public:
  void SetCombo(CODComboBase* combo) { m_pCombo = combo; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CODComboBase* m_pCombo = nullptr;
};

/// The popup under a combo: a scroll container over its whole client with the list inside.
class CODComboDropDown : public CODNcMgrWnd {
  DECLARE_DYNAMIC(CODComboDropDown)

 public:
  CODComboDropDown();
  ~CODComboDropDown() override;

  void SetOwner(CODComboBase* combo) { m_pOwner = combo; }
  CODComboBase* GetOwner() const { return m_pOwner; }
  CSBContainerWnd* GetContainer() const { return m_pContainer.get(); }
  /// The hidden popup of `size`, owned by `combo`'s window.
  BOOL Make(CWnd* combo, SIZE size);
  /// The list's window inside the container (null before creation).
  virtual CWnd* GetListWnd() = 0;
  /// Hides the popup and tells the owner the list closed.
  void CloseUp(BOOL cancel);
  /// Whether `window` is one of the container's scroll bars.
  BOOL IsContainerBar(HWND window) const;

 protected:
  /// Makes the list as the container's child with `id`; false fails the creation.
  virtual BOOL CreateList(const RECT& rect, UINT id) = 0;
  /// Keys every drop-down shares: the keys that open and close the combo.
  BOOL TranslateDropKey(MSG* msg);

  int OnCreate(LPCREATESTRUCT create);
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  int OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }
  DECLARE_MESSAGE_MAP()

  static constexpr UINT kContainerId = 1, kListId = 100;
  std::unique_ptr<CSBContainerWnd> m_pContainer;
  CODComboBase* m_pOwner = nullptr;
};

/// The theme values each combo class keeps its own copy of.
struct ODComboLook {
  COLORREF background;  // 0xFFFFFFFF: no fill
  int dropInImage, dropOutImage;
};

class CODComboBase : public CODNcMgrWnd, public CODTakeOver {
  DECLARE_DYNAMIC(CODComboBase)

 public:
  enum : UINT { kEditId = 1001, kButtonId = 4317 };
  static constexpr COLORREF kNoFill = 0xFFFFFFFF;

  CODComboBase();
  ~CODComboBase() override;

  /// The dialog item's place, id and parent; the item goes.
  virtual BOOL CreateFromDlgItem(CWnd* item);
  /// In place of the parent's combo box `id`: its dropped size, place and strings; the box goes.
  virtual BOOL ReplaceDlgItem(UINT id, CWnd* parent);
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual CODComboDropDown* GetDropDown() = 0;
  virtual CODEdit* GetEdit() { return &m_edit; }
  virtual CODButton* GetButton() { return &m_button; }
  virtual void DrawSelection(CDC* dc, const RECT& rect) {}
  BOOL TakeOverItem(HWND item) override { return CreateFromDlgItem(CWnd::FromHandle(item)); }

  void SetButtonWidth(int width);
  int GetButtonWidth() const { return m_nButtonWidth; }
  int GetEditHeight() const { return m_nEditHeight; }
  SIZE GetDropDownSize() const { return SIZE{m_nDropWidth, m_nDropHeight}; }
  void SetBackgroundColor(COLORREF colour, BOOL redraw);
  BOOL IsDroppedDown() const { return m_bDropped; }
  BOOL HasFocus() const;
  BOOL IsCursorOverButton() const { return IsCursorOver(m_button.GetSafeHwnd()); }
  BOOL IsCursorOverEdit() const { return IsCursorOver(m_edit.GetSafeHwnd()); }
  BOOL IsCursorOverControl() const { return IsCursorOver(m_hWnd); }
  int GetWindowText(LPSTR text, int size) const;

  /// Closed (0) or open (1); closing tells the parent CBN_SELENDCANCEL or CBN_SELENDOK, then
  /// CBN_CLOSEUP.
  void SetDroppedState(BOOL dropped, BOOL cancel);
  /// Opens the drop-down under (or over) the control.
  void ShowDropDown();
  /// The drop button's way: opens with CBN_DROPDOWN, or closes without cancel.
  void ToggleDropDown();
  /// The parent hears WM_COMMAND with the code; nothing without a parent window.
  void NotifyParent(UINT code);
  /// Whether `window` is the control, one of its parts or its drop-down.
  BOOL IsOwnWindow(HWND window) const;
  /// The edit's focus came (`other` the window it came from) or went (`other` where it went).
  void OnEditFocus(BOOL gained, HWND other);
  /// Puts the focus back into the edit from the list, telling the parent nothing.
  void TakeFocusBack();
  BOOL IsRefocusing() const { return m_bRefocusing; }

  BOOL PreTranslateMessage(MSG* msg) override;
  /// Reads the "ODComboBox" section into a class's copy of the look (a value not there stays).
  static void ReadLook(ODComboLook* look);
  /// F4, Alt+Down and Alt+Up: the keys that open and close the list.
  static BOOL IsDropKey(const MSG* msg);

 protected:
  /// The class's theme values.
  virtual ODComboLook Look() const = 0;
  /// The window class this kind registers and creates.
  virtual LPCSTR ComboClassName() const = 0;
  /// Puts one string of a replaced combo box into the list.
  virtual void TakeString(LPCSTR text) = 0;
  /// Called once the drop-down is placed, before it shows.
  virtual void BeforeOpen() {}
  /// Called as the list closes, before the parent hears of it.
  virtual void OnClosing(BOOL cancel) {}
  /// The window that takes the focus once the list is open (null: the focus stays).
  virtual CWnd* FocusOnOpen() { return nullptr; }
  /// Puts item `item`'s `text` into the edit (or repaints the face of a drop-down list) and tells
  /// CBN_SELCHANGE; nothing when that item was the last taken and the edit still shows its text.
  void TakeSelection(int item, LPCSTR text);
  BOOL IsDropDownList() const { return m_hWnd && (GetStyle() & 3) == CBS_DROPDOWNLIST; }
  void Layout();
  void PlaceParts();
  void ApplyLook();
  RECT DropDownRect() const;
  void SetEditHeight(int height);
  void RepaintEdit();

  void PreSubclassWindow() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT create);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point);
  void OnEnable(BOOL enable);
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnGetCurSel(WPARAM, LPARAM);
  LRESULT OnSetCurSel(WPARAM index, LPARAM);
  LRESULT OnGetText(WPARAM size, LPARAM buffer);
  LRESULT OnGetTextLength(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM text);
  DECLARE_MESSAGE_MAP()

  // What CB_GETCURSEL and CB_SETCURSEL reach.
  virtual int ListCount() = 0;
  virtual int ListCurSel() = 0;
  virtual int ListSetCurSel(int index) = 0;

  CODComboEdit m_edit;
  CODButton m_button;
  int m_nDropWidth = 200, m_nDropHeight = 200;
  BOOL m_bDropped = FALSE;
  int m_nButtonWidth = 20, m_nEditHeight = 20;
  COLORREF m_crBk;

 private:
  BOOL IsCursorOver(HWND window) const;
  BOOL IsPartWindow(HWND window) const;
  BOOL IsPasswordEdit() const;

  BOOL m_bBkSet = FALSE;
  BOOL m_bRefocusing = FALSE;
  int m_nTakenItem = -1;  // the item whose text the edit was last given  // the caller's colour outlives theme changes
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CODNcMgrWnd::Create;
};
