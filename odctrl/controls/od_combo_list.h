// CODComboList: the skinned combo whose drop-down is a multi-column CODListCtrl; CODComboLC is
// that drop-down.
#pragma once

#include <string>

#include "od_combo_base.h"
#include "od_list_ctrl.h"

class CODComboLC : public CODComboDropDown {
  DECLARE_DYNCREATE(CODComboLC)

 public:
  CODComboLC();
  ~CODComboLC() override;

  CODListCtrl* GetListCtrl() { return m_pList.get(); }
  CWnd* GetListWnd() override { return m_pList.get(); }
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL CreateList(const RECT& rect, UINT id) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CODListCtrl> m_pList;
};

class CODComboList : public CODComboBase {
  DECLARE_DYNAMIC(CODComboList)

 public:
  CODComboList();
  ~CODComboList() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
  CODComboDropDown* GetDropDown() override { return &m_dropDown; }
  CODListCtrl* GetListCtrl() { return m_dropDown.GetListCtrl(); }

  // ---- the items, on the list's column 0 (-1 or 0 without the list) ----
  int AddString(LPCSTR text);
  int InsertString(int index, LPCSTR text);
  /// The items left, or -1.
  int DeleteString(int index);
  int GetCount();
  /// The caret row.
  int GetCurSel();
  /// Caret and selection on the row; its text, when it has one, into the edit with CBN_SELCHANGE.
  int SetCurSel(int index);
  int SetItemData(int index, DWORD data);
  DWORD GetItemData(int index);
  int GetLBText(int index, LPSTR buffer);
  void GetLBText(int index, CString& text);
  int GetTopIndex();
  int SetTopIndex(int index);
  /// Index -1 sets the edit's height; others answer 0 when the list has items, else -1.
  int SetItemHeight(int index, int height);
  /// The first column's title, used when the list is made.
  void SetColumnTitle(LPCSTR title) { m_strColumn0 = title ? title : ""; }

  /// Reads the class-wide look from the theme's "ODComboBox" section.
  static void LoadThemeSettings();
  static ODComboLook s_look;

 protected:
  ODComboLook Look() const override { return s_look; }
  LPCSTR ComboClassName() const override { return "ODComboList"; }
  void TakeString(LPCSTR text) override { AddString(text); }
  CWnd* FocusOnOpen() override { return GetListCtrl(); }
  int ListCount() override { return GetCount(); }
  int ListCurSel() override { return GetCurSel(); }
  int ListSetCurSel(int index) override { return SetCurSel(index); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  /// The first selected item's column-0 text into the edit; CBN_SELCHANGE.
  void TakeSelected();
  /// Takes the selection and closes the list, the focus back in the edit.
  void Choose();
  void ListLostFocus(HWND gets);

  CODComboLC m_dropDown;
  std::string m_strColumn0 = "Column0";
};
