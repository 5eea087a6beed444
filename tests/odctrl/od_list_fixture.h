// What the list control's tests share: a parent window that records the list's notifications
// (and answers them as a test asks), and a list made inside it with columns and rows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "od_list_ctrl.h"
#include "od_test_pictures.h"

namespace tarvo::test {

struct ListNote {
  int code;
  int item;
  int column;
  UINT state;
  LPARAM value;
};

class ListParent : public CWnd {
 public:
  std::vector<ListNote> notes;
  // The answer to a notification; null answers 0.
  std::function<LRESULT(NMHDR*)> answer;
  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr);
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const ListNote& note : notes) codes.push_back(note.code);
    return codes;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      const int code = static_cast<int>(header->code);
      ListNote note{code, -3, -3, 0, 0};
      bool itemRecord = code == ODLCN_SELCHANGING || code == ODLCN_SELCHANGED || code == ODLCN_DELETEITEM ||
                        code == ODLCN_COLUMNCHANGED;
      if (itemRecord) {
        auto* record = reinterpret_cast<NM_ODLISTCTRL*>(lParam);
        note = ListNote{code, record->item, record->column, record->state, record->value};
      }
      if (code <= -2048 && code >= -2067) notes.push_back(note);
      return answer ? answer(header) : 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ListTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(parent_.Make()); }
  void TearDown() override {
    list_.DestroyWindow();
    parent_.DestroyWindow();
    Pump();
  }
  // The list with own style bits `style`, `columns` defined and shown in their order.
  void MakeList(DWORD style, int columns) {
    RECT rect{0, 0, 280, 180};
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | style, rect, &parent_, 7));
    for (int c = 0; c < columns; ++c) {
      ODLCCOLUMN column;
      column.width = 60;
      ASSERT_EQ(list_.InsertColumn(c, &column), c);
      list_.ShowColumn(c, c);
    }
  }
  // A tree item of `text` under `parent` (TVI_ROOT for the root), placed after `after`.
  ODLCNODE* Add(const char* text, ODLCNODE* parent, ODLCNODE* after = reinterpret_cast<ODLCNODE*>(TVI_LAST)) {
    ODLCITEM item;
    item.mask = ODLCIF_TEXT;
    item.text = const_cast<LPSTR>(text);
    return list_.InsertTreeItem(&item, after, -1, parent);
  }
  // A fresh list object in place of the last, for the next case of a table.
  void FreshList() {
    list_.DestroyWindow();
    Pump();
    list_.~CODListCtrl();
    new (&list_) CODListCtrl;
  }
  // Rows of single-column texts.
  void Fill(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) list_.InsertItem(text.c_str());
  }
  // The texts of a column in row order.
  std::vector<std::string> Rows(int column = 0) {
    std::vector<std::string> texts;
    for (int row = 0; row < list_.GetRowCount(); ++row)
      texts.push_back(static_cast<LPCSTR>(list_.GetItemText(list_.RowToItem(row), column)));
    return texts;
  }
  ListParent parent_;
  CODListCtrl list_;
};

}  // namespace tarvo::test
