// The column chooser: it lists the list's hidden columns (again whenever columns change), and a
// column dragged from it onto the list's header is shown where it is dropped; elsewhere nothing.
#include "od_list_drag_list_box.h"

#include "od_list_fixture.h"
#include "user_events.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;
using tarvo::user::Button;
using tarvo::user::InjectMouseButton;
using tarvo::user::InjectMouseMove;

// A chooser that refuses to drag column 3 and does not list column 4.
class Chooser : public CODListDragListBox {
 public:
  BOOL AcceptColumn(int column) override { return column != 4; }
  BOOL RefuseDrag(int column) override { return column == 3; }
};

class ODListChooserTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    MakeList(0, 0);
    for (const char* title : {"zero", "one", "two", "three", "four"}) {
      ODLCCOLUMN column;
      column.width = 60;
      column.title = title;
      column.flags = ODLCCF_HEADERTITLE;
      list_.InsertColumn(list_.GetColumnCount(), &column);
    }
    list_.ShowColumn(0, 0);
    list_.ShowColumn(2, 1);
    // Over the lower right of the list, above it.
    ASSERT_TRUE(box_.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(160, 100, 290, 190),
                            &parent_, 9));
    box_.BringWindowToTop();
    ASSERT_TRUE(box_.SetListCtrl(&list_));
    ASSERT_TRUE(box_.FillColumns());
  }
  void TearDown() override {
    box_.DestroyWindow();
    ListTest::TearDown();
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> titles;
    for (int i = 0; i < box_.GetCount(); ++i) {
      CString text;
      box_.GetText(i, text);
      titles.emplace_back(static_cast<LPCSTR>(text));
    }
    return titles;
  }
  POINT BoxItem(int index) {
    RECT rect{};
    box_.GetItemRect(index, &rect);
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    box_.ClientToScreen(&point);
    return point;
  }
  // The screen point just left of the divider after a header position.
  POINT HeaderDivider(int position) {
    CHeaderCtrl* header = list_.GetHeaderCtrl();
    RECT rect{};
    header->GetItemRect(header->OrderToIndex(position), &rect);
    POINT point{rect.right - 3, (rect.top + rect.bottom) / 2};
    header->ClientToScreen(&point);
    return point;
  }
  void Drag(POINT from, POINT to) {
    tarvo::clock::Advance(1000);
    InjectMouseMove(from.x, from.y);
    InjectMouseButton(Button::Left, true, from.x, from.y);
    InjectMouseMove(from.x, from.y + 1);
    InjectMouseMove(to.x, to.y);
    InjectMouseButton(Button::Left, false, to.x, to.y);
    Pump();
  }
  std::vector<int> Positions() {
    std::vector<int> columns;
    for (int p = 0; p < list_.GetShownColumnCount(); ++p) columns.push_back(list_.GetColumnFromHeaderPosition(p));
    return columns;
  }
  Chooser box_;
};

TEST_F(ODListChooserTest, ItListsTheHiddenColumnsItAcceptsAndFollowsColumnChanges) {
  EXPECT_EQ(Listed(), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(box_.GetItemData(1), 3u);
  ODLCCOLUMN added;
  added.title = "five";
  list_.InsertColumn(5, &added);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"one", "three", "five"}));
  list_.DeleteColumn(1);  // "four" and "five" move down: 3 and 4, which the chooser leaves out
  EXPECT_EQ(Listed(), (std::vector<std::string>{"three", "four"}));
  EXPECT_FALSE(box_.SetListCtrl(nullptr));
}

TEST_F(ODListChooserTest, ItsItemsAreTwoPixelsTallerThanAPlainBoxsMadeOrTakenOver) {
  const DWORD style = WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  CListBox plain;
  ASSERT_TRUE(plain.Create(style, CRect(0, 0, 100, 60), &parent_, 21));
  EXPECT_EQ(box_.GetItemHeight(0), plain.GetItemHeight(0) + 2);  // made by Create
  HWND made = ::CreateWindowExA(0, "LISTBOX", "", style, 0, 0, 100, 60, parent_.m_hWnd, nullptr, nullptr, nullptr);
  CODListDragListBox taken;
  ASSERT_TRUE(taken.SubclassWindow(made));
  EXPECT_EQ(taken.GetItemHeight(0), plain.GetItemHeight(0) + 2);
  taken.DestroyWindow();
  plain.DestroyWindow();
}

TEST_F(ODListChooserTest, AColumnDroppedOnTheHeaderIsShownThere) {
  Drag(BoxItem(0), HeaderDivider(0));
  EXPECT_EQ(Positions(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Listed(), std::vector<std::string>{"three"});
  EXPECT_EQ(::FindWindowA("MFCODFHDragWnd", nullptr), nullptr);  // the picture went
}

TEST_F(ODListChooserTest, ADropOffTheHeaderOrARefusedColumnShowsNothing) {
  POINT away = HeaderDivider(0);
  away.y += 60;
  Drag(BoxItem(0), away);
  EXPECT_EQ(Positions(), (std::vector<int>{0, 2}));
  Drag(BoxItem(1), HeaderDivider(0));  // "three" is refused
  EXPECT_EQ(Positions(), (std::vector<int>{0, 2}));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"one", "three"}));
}

}  // namespace
