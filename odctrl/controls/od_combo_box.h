// CODComboBox: the skinned combo box whose drop-down is the library's list box; CODComboLB is that
// drop-down.
#pragma once

#include "od_combo_base.h"
#include "od_list_box.h"

class CODComboBox;

class CODComboLB : public CODComboDropDown {
  DECLARE_DYNCREATE(CODComboLB)

 public:
  CODComboLB();
  ~CODComboLB() override;

  CODListBox* GetListBox() { return m_pListBox.get(); }
  CWnd* GetListWnd() override { return m_pListBox.get(); }
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL CreateList(const RECT& rect, UINT id) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()

 private:
  void Choose();
  void MoveSelection(UINT key);

  std::unique_ptr<CODListBox> m_pListBox;
};

class CODComboBox : public CODComboBase {
  DECLARE_DYNAMIC(CODComboBox)

 public:
  CODComboBox();
  ~CODComboBox() override;

  CODComboDropDown* GetDropDown() override { return &m_dropDown; }
  /// Draws the current item on the face as the list box draws it.
  void DrawSelection(CDC* dc, const RECT& rect) override;

  // ---- the strings, one to one on the list box (-1 or 0 without it) ----
  int AddString(LPCSTR text);
  int InsertString(int index, LPCSTR text);
  int DeleteString(int index);
  int FindStringExact(int start, LPCSTR text);
  /// Selects the item found, shows its text and tells CBN_SELCHANGE.
  int SelectString(int start, LPCSTR text);
  int GetCount();
  int GetCurSel();
  /// As SelectString, by index.
  int SetCurSel(int index);
  int GetLBText(int index, LPSTR buffer);
  void GetLBText(int index, CString& text);
  int SetItemData(int index, DWORD data);
  DWORD GetItemData(int index);
  void ResetContent();
  int GetItemHeight(int index);
  /// Index -1 sets the edit's height; others go to the list box.
  int SetItemHeight(int index, int height);
  int GetTopIndex();
  int SetTopIndex(int index);
  /// Lowers the drop-down's height to what the items take (never raises it).
  void FitDropDownHeight();
  CODListBox* GetListBox() { return m_dropDown.GetListBox(); }

  /// Reads the class-wide look from the theme's "ODComboBox" section.
  static void LoadThemeSettings();
  static ODComboLook s_look;

 protected:
  ODComboLook Look() const override { return s_look; }
  LPCSTR ComboClassName() const override { return "ODComboBox"; }
  void TakeString(LPCSTR text) override { AddString(text); }
  void BeforeOpen() override;
  void OnClosing(BOOL cancel) override;
  CWnd* FocusOnOpen() override { return IsDropDownList() ? static_cast<CWnd*>(this) : &m_edit; }
  int ListCount() override { return GetCount(); }
  int ListCurSel() override { return GetCurSel(); }
  int ListSetCurSel(int index) override { return SetCurSel(index); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  friend class CODComboLB;
  /// The list box's current item becomes the edit's text; CBN_SELCHANGE.
  void TakeCurrent();

  CODComboLB m_dropDown;
  int m_nOpenSel = -1;  // the list box's current item when the list opened
};
