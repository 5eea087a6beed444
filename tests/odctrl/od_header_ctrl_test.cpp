// The owner-drawn header: records kept with their items, widths held to their limits, clicks and
// column drags told to the parent in order and reordering the items, the drop marker, sharing the
// parent's width, tips cut on a character boundary, and its pixels under two themes.
#include "od_header_ctrl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "od_test_pictures.h"
#include "od_theme.h"
#include "test_env.h"
#include "user_events.h"
#include "win_time.h"
#include "window_pixel.h"

namespace {

using namespace tarvo::test;
using tarvo::user::Button;
using tarvo::user::InjectMouseButton;
using tarvo::user::InjectMouseMove;

// The header's parent: it records the header's notifications and answers the drag ones.
class HeaderParent : public CWnd {
 public:
  // Filled in step: items[i] is the item that came with codes[i], in order of arrival.
  std::vector<int> codes;
  std::vector<int> items;
  int dragState = -9;  // the header's drag state when the drag ended
  // Returned to the header as the answers to HDN_BEGINDRAG and HDN_ENDDRAG. Zero lets the header
  // go on; a nonzero begin answer turns down the drag picture, a nonzero end answer keeps the old
  // order.
  LRESULT beginAnswer = 0, endAnswer = 0;
  // Not owned. It must be set before a drag ends, because the HDN_ENDDRAG branch reads the state
  // through it.
  CODHeaderCtrl* header = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      // Other notifications carry smaller structures that share only the NMHDR at the front, so
      // iItem is read only after the code has been matched.
      auto* note = reinterpret_cast<NMHEADERA*>(lParam);
      const UINT code = note->hdr.code;
      if (code == HDN_ITEMCLICKA || code == HDN_BEGINDRAG || code == HDN_ENDDRAG) {
        codes.push_back(static_cast<int>(code));
        items.push_back(note->iItem);
      }
      if (code == HDN_BEGINDRAG) return beginAnswer;
      if (code == HDN_ENDDRAG) {
        // Read while the notification is being handled, so it is the state the drag ended in,
        // whatever the header does with it afterwards.
        dragState = header->GetDragState();
        return endAnswer;
      }
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct ThemeColours {
  const char* name;
  COLORREF text, dark, light;
};
// The two themes share no colour, so a value left over from the first cannot satisfy a check made
// under the second.
constexpr ThemeColours kFirstHeaderTheme{"first", RGB(250, 250, 250), RGB(10, 20, 30), RGB(200, 60, 60)};
constexpr ThemeColours kSecondHeaderTheme{"second", RGB(0, 0, 0), RGB(30, 140, 30), RGB(60, 60, 200)};

class ODHeaderCtrlTest : public testing::Test {
 protected:
  // The order counts: the theme file has to exist before ODInit is given its path, and the parent
  // window before the header is created in it.
  void SetUp() override {
    ini_ = MakeTempDir("header") + "/theme.ini";
    WriteTheme(kFirstHeaderTheme);
    ASSERT_EQ(ODInit(("C:" + ini_).c_str(), 1), 1);
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, kParentLeft, kParentTop, 300, 120,
                                 nullptr, nullptr));
    ::SetActiveWindow(parent_.m_hWnd);
    parent_.header = &header_;
    // HDS_BUTTONS makes the items clickable and HDS_DRAGDROP lets them be dragged; the click and
    // reorder tests need both.
    ASSERT_TRUE(header_.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_DRAGDROP, CRect(0, 0, 300, 24), &parent_, 7));
    const char* titles[] = {"Name", "Score", "Seat"};
    // The coordinates in the tests follow from these widths: item 0 covers x 0 to 99, item 1 100
    // to 179, item 2 180 to 239, and 240 to 299 is empty header.
    const int widths[] = {100, 80, 60};
    for (int i = 0; i < 3; ++i) Insert(i, titles[i], widths[i]);
    Pump();
  }
  // A test that ends in the middle of a divider drag could leave the cursor confined, so that is
  // undone first. Destroying the parent takes the header window with it, before ODExit ends the
  // toolkit.
  void TearDown() override {
    ::ClipCursor(nullptr);
    parent_.DestroyWindow();
    ODExit();
  }
  // Replaces the whole file; the header sees new colours only once the theme has been loaded
  // again.
  void WriteTheme(const ThemeColours& t) {
    WriteFile(ini_, "[Resource]\nResFile=" + InstallDir() + "/Tarvo_Res.dll\n[ODHeaderCtrl]\nColorText=" +
                        Colour(t.text) + "\nColorDividerDark=" + Colour(t.dark) + "\nColorDividerLight=" +
                        Colour(t.light) + "\n");
  }
  void Insert(int at, const char* title, int width) {
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char*>(title);
    item.cxy = width;
    item.fmt = HDF_STRING | HDF_LEFT;
    ASSERT_EQ(header_.InsertItem(at, &item), at);
  }
  int Width(int index) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    header_.GetItem(index, &item);
    return item.cxy;
  }
  // Entry i is the index of the item shown at position i from the left, so {1, 2, 0} means item 0
  // now stands last.
  std::vector<int> Order() {
    std::vector<int> order(static_cast<size_t>(header_.GetItemCount()));
    header_.GetOrderArray(order.data(), static_cast<int>(order.size()));
    return order;
  }
  // A press at a client point of the header, never taken for the second half of a double click.
  static void Press(int x, int y) {
    tarvo::clock::Advance(1000);
    InjectMouseMove(kParentLeft + x, kParentTop + y);
    InjectMouseButton(Button::Left, true, kParentLeft + x, kParentTop + y);
  }
  // Press at a client point of the header, move through `path`, release at its end.
  void Drag(POINT from, const std::vector<POINT>& path) {
    Press(from.x, from.y);
    Pump();
    for (POINT p : path) {
      InjectMouseMove(kParentLeft + p.x, kParentTop + p.y);
      Pump();
    }
    InjectMouseButton(Button::Left, false, kParentLeft + path.back().x, kParentTop + path.back().y);
    Pump();
  }
  COLORREF Pixel(int x, int y) {
    return WindowPixel(header_.m_hWnd, x, y);
  }
  void Repaint() {
    header_.Invalidate();
    header_.UpdateWindow();
  }
  std::string ini_;
  HeaderParent parent_;
  CODHeaderCtrl header_;
};

TEST_F(ODHeaderCtrlTest, RecordsStayWithTheirItemsThroughInsertAndDelete) {
  for (int i = 0; i < 3; ++i) header_.SetColumnId(i, 10 + i);
  // Inserting at 1 pushes the records 11 and 12 on to indexes 2 and 3, in step with their items.
  Insert(1, "New", 40);
  EXPECT_EQ(header_.GetColumnId(0), 10);
  EXPECT_EQ(header_.GetColumnId(1), 0);  // the new item's record is empty
  EXPECT_EQ(header_.GetColumnId(2), 11);
  EXPECT_EQ(header_.GetColumnId(3), 12);
  // With item 0 gone the empty record moves to index 0, and the three items left make index 3 out
  // of range.
  header_.DeleteItem(0);
  EXPECT_EQ(header_.GetColumnId(0), 0);
  EXPECT_EQ(header_.GetColumnId(2), 12);
  OD_HEADERITEM record;
  EXPECT_FALSE(header_.GetItemEx(3, &record));
  EXPECT_FALSE(header_.SetColumnId(-1, 5));
  // A refused insertion leaves no record behind.
  HDITEMA item{};
  EXPECT_LT(header_.SendMessage(HDM_INSERTITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item)), 0);
  EXPECT_FALSE(header_.GetItemEx(3, &record));
}

TEST_F(ODHeaderCtrlTest, SetItemExHoldsTheWidthToTheRecordsLimits) {
  const int content = header_.GetContentWidth(0, FALSE);
  ASSERT_GT(content, header_.GetMargin());
  // Room for the sort arrow is 8 pixels plus one more margin.
  EXPECT_EQ(header_.GetContentWidth(0, TRUE), content + 8 + header_.GetMargin());
  struct Case {
    UINT flags;
    int minimum, maximum, start, expected;
  } cases[] = {
      {0, 120, 0, 100, 120},                                                       // raised to the minimum
      {0, 0, 70, 100, 70},                                                         // cut to the maximum
      {0, 50, 0, 100, 100},                                                        // within: unchanged
      {OD_HEADERITEM::kFixedWidth, 120, 130, 100, 100},                            // fixed: no clamping
      {OD_HEADERITEM::kFitContent, 0, 0, 100, content},                            // the content's width
      {OD_HEADERITEM::kFitContent | OD_HEADERITEM::kFitWithArrow, 0, 0, 100, content + 8 + header_.GetMargin()},
      {OD_HEADERITEM::kFitContent, content + 5, 0, 100, content + 5},              // content, then the minimum
  };
  // The width is set back to the case's start each time, because the limits of the case before
  // have changed it.
  for (const Case& c : cases) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = c.start;
    header_.SetItem(0, &item);
    OD_HEADERITEM record;
    record.nFlags = c.flags;
    record.nMinWidth = c.minimum;
    record.nMaxWidth = c.maximum;
    // SetItemEx applies the record to the width at once, so the new width can be read straight
    // after it.
    ASSERT_TRUE(header_.SetItemEx(0, record));
    EXPECT_EQ(Width(0), c.expected) << "flags " << c.flags << " limits " << c.minimum << "-" << c.maximum;
  }
  OD_HEADERITEM fixed;
  header_.GetItemEx(0, &fixed);  // the last case left a plain record
  fixed.nFlags = OD_HEADERITEM::kFixedWidth;
  // SetItemRecord with kFixedWidth takes the current width as both limits, which pins the item at
  // the size it has now. SetItemEx in the table above left the width alone even outside its
  // limits.
  header_.SetItemRecord(0, fixed);
  header_.GetItemEx(0, &fixed);
  EXPECT_EQ(fixed.nMinWidth, Width(0));
  EXPECT_EQ(fixed.nMaxWidth, Width(0));
}

TEST_F(ODHeaderCtrlTest, AClickWithoutDraggingIsAnItemClick) {
  // x = 130 lies in item 1, and a move of one pixel is too short to begin a drag, so the release
  // counts as a click and no drag notification is sent.
  Drag({130, 12}, {{131, 12}});
  EXPECT_EQ(parent_.codes, (std::vector<int>{static_cast<int>(HDN_ITEMCLICKA)}));
  EXPECT_EQ(parent_.items, (std::vector<int>{1}));
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ODHeaderCtrlTest, DraggingAColumnReordersTheItemsWhereItIsDropped) {
  // The middle of the item under the mouse decides the side. Item 2 covers 180 to 240 with its
  // middle at 210: a drop at 230 goes after it, one at 190 before it. Item 1's middle is 140, so
  // item 0 dropped at 130 lands before item 1, where it already was.
  struct Case {
    const char* what;
    int pressX, dropX;
    LRESULT endAnswer;
    std::vector<int> order;
  } cases[] = {
      {"first past the middle of the last", 50, 230, 0, {1, 2, 0}},
      {"first before the middle of the last", 50, 190, 0, {1, 0, 2}},
      {"last before the middle of the first", 210, 20, 0, {2, 0, 1}},
      {"onto its own place", 130, 120, 0, {0, 1, 2}},
      {"just right of itself", 50, 130, 0, {0, 1, 2}},
      {"the parent keeps the order", 50, 230, 1, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    // Cases that succeed leave the items reordered, and the press positions hold only for the
    // original order.
    int restore[] = {0, 1, 2};
    header_.SetOrderArray(3, restore);
    parent_.codes.clear();
    parent_.endAnswer = c.endAnswer;
    // The first move, of 10 pixels, gets the drag going; the second takes it to the drop point.
    Drag({c.pressX, 12}, {{c.pressX + 10, 12}, {c.dropX, 12}});
    EXPECT_EQ(parent_.codes, (std::vector<int>{static_cast<int>(HDN_BEGINDRAG), static_cast<int>(HDN_ENDDRAG)})) << c.what;
    EXPECT_EQ(parent_.dragState, CODHeaderCtrl::kDragOverHeader) << c.what;
    EXPECT_EQ(Order(), c.order) << c.what;
    // Once the drop is over, the picture window is gone and the marker colour is back to -1,
    // meaning that no marker is shown.
    EXPECT_EQ(::FindWindowA("MFCODFHDragWnd", nullptr), nullptr) << c.what;
    EXPECT_EQ(header_.GetDropMarkerColor(), static_cast<COLORREF>(-1)) << c.what;
  }
}

TEST_F(ODHeaderCtrlTest, WhileDraggingThePictureFollowsAndTheMarkerStandsOnTheDropDivider) {
  Press(50, 12);
  InjectMouseMove(kParentLeft + 60, kParentTop + 12);
  InjectMouseMove(kParentLeft + 230, kParentTop + 12);  // right half of the last item: after it
  Pump();
  HWND picture = ::FindWindowA("MFCODFHDragWnd", nullptr);
  ASSERT_NE(picture, nullptr);
  RECT r;
  ::GetWindowRect(picture, &r);
  // The press at 50 was in the middle of an item 100 wide, so the picture's middle lies under the
  // mouse.
  EXPECT_EQ((r.left + r.right) / 2, kParentLeft + 230);
  EXPECT_EQ(r.right - r.left, 100);  // the dragged item's width
  // Positions count the dividers from the left, 0 before the first item and 3 after the last of
  // three.
  EXPECT_EQ(header_.GetDropMarkerPos(), 3);
  HWND marker = ::FindWindowA("MFCODFHDropWnd", nullptr);
  ASSERT_NE(marker, nullptr);
  ::GetWindowRect(marker, &r);
  EXPECT_EQ(r.left, kParentLeft + 240 - 6);  // centred on the right edge of the last item
  EXPECT_EQ(r.right - r.left, 12);
  EXPECT_EQ(header_.GetDropMarkerColor(), RGB(255, 0, 0));
  // Cancelled: nothing moves, the windows go.
  header_.SendMessage(WM_CANCELMODE);
  Pump();
  EXPECT_EQ(::FindWindowA("MFCODFHDragWnd", nullptr), nullptr);
  EXPECT_EQ(::FindWindowA("MFCODFHDropWnd", nullptr), nullptr);
  // The button is still down after the cancel; its late release must not be taken for a drop.
  InjectMouseButton(Button::Left, false, kParentLeft + 230, kParentTop + 12);
  Pump();
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ODHeaderCtrlTest, AColumnTakenOffTheHeaderShowsTheNoCursorOrIsRefused) {
  HCURSOR no = ::LoadCursorA(nullptr, IDC_NO);
  struct Case {
    DWORD extra;
    // Leaving the header normally gives the outside state; with kNoTakeOff the same movement is
    // refused. Both show the no cursor and keep the order, so only the state tells them apart.
    int state;
  } cases[] = {{0, CODHeaderCtrl::kDragOutside}, {CODHeaderCtrl::kNoTakeOff, CODHeaderCtrl::kDragRefused}};
  for (const Case& c : cases) {
    header_.SetExtraStyle(c.extra);
    Press(50, 12);
    // y = 80 is below the 24-pixel header but still inside the 120-pixel parent.
    InjectMouseMove(kParentLeft + 50, kParentTop + 80);
    Pump();
    EXPECT_EQ(header_.GetDragState(), c.state);
    EXPECT_EQ(::GetCursor(), no);
    InjectMouseButton(Button::Left, false, kParentLeft + 50, kParentTop + 80);
    Pump();
    EXPECT_EQ(parent_.dragState, c.state);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
  }
  // Over the drop target window (shown, in a shown parent): state 1, the order kept.
  CWnd target;
  // The target covers y 60 to 100 of the parent, so the drop at (50, 80) falls on it.
  ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 60, 100, 40, parent_.m_hWnd,
                              nullptr));
  header_.SetExtraStyle(0);
  // Window handles have only 32 significant bits, so one fits the int that SetProperty takes.
  header_.SetProperty(CODHeaderCtrl::kPropDropTarget, static_cast<int>(reinterpret_cast<UINT_PTR>(target.m_hWnd)));
  Drag({50, 12}, {{60, 12}, {50, 80}});
  EXPECT_EQ(parent_.dragState, CODHeaderCtrl::kDragOverTarget);
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
  // The parent may refuse the picture; the drag still runs.
  parent_.beginAnswer = 1;
  Drag({50, 12}, {{60, 12}, {230, 12}});
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
}

TEST_F(ODHeaderCtrlTest, DividerDragsStayWithinTheLimitsAndAFixedItemCannotBeResized) {
  OD_HEADERITEM record;
  record.nMinWidth = 60;
  record.nMaxWidth = 120;
  header_.SetItemRecord(0, record);
  // The divider of item 0 starts at x = 100. Pulling it to 180 asks for a width of 180, which is
  // cut to 120; the next drag must therefore grab it at 120, and asking for 20 stops at 60.
  Drag({100, 12}, {{180, 12}});
  EXPECT_EQ(Width(0), 120);
  Drag({120, 12}, {{20, 12}});
  EXPECT_EQ(Width(0), 60);
  RECT free;
  ::GetClipCursor(&free);
  EXPECT_EQ(free.left, 0);  // released with the button

  record = OD_HEADERITEM{};
  record.nFlags = OD_HEADERITEM::kFixedWidth;
  header_.SetItemRecord(1, record);
  // Item 0 is now 60 wide and item 1 is 80, which puts item 1's divider at 140.
  InjectMouseMove(kParentLeft + 140, kParentTop + 12);
  Pump();
  ::SetCursor(nullptr);
  // The cursor was cleared just before this second move, so the arrow found below must have been
  // set by it. A fixed item shows no sizing cursor.
  InjectMouseMove(kParentLeft + 140, kParentTop + 12);  // over item 1's divider
  Pump();
  EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_ARROW));
  Drag({140, 12}, {{190, 12}});
  EXPECT_EQ(Width(1), 80);
}

TEST_F(ODHeaderCtrlTest, FittingSharesTheParentsWidthWithinEachItemsLimits) {
  ASSERT_EQ(header_.SetProperty(CODHeaderCtrl::kPropFitToWidth, 1), 1);
  // The items fill the parent's 300 pixels exactly, each growing by 300 / 240.
  EXPECT_EQ(Width(0) + Width(1) + Width(2), 300);
  EXPECT_EQ(Width(0), 125);  // 100 x 300 / 240
  OD_HEADERITEM capped;
  capped.nMaxWidth = 90;
  header_.SetItemRecord(0, capped);
  // -1 fits all items. Item 0 stops at its limit of 90, and the 210 pixels left over go to the
  // other two.
  header_.FitToWidth(-1);
  EXPECT_EQ(Width(0), 90);
  EXPECT_EQ(Width(0) + Width(1) + Width(2), 300);
  // After a divider drag only the items to the right of it are fitted.
  header_.FitToWidth(0);
  const int first = Width(0);
  // An empty record lifts the limit of 90, so the drag alone decides the width.
  header_.SetItemRecord(0, OD_HEADERITEM{});
  Drag({first, 12}, {{first - 30, 12}});
  EXPECT_EQ(Width(0), first - 30);
  // The 30 pixels taken from item 0 are handed to the items on its right, and the total stays 300.
  EXPECT_EQ(Width(0) + Width(1) + Width(2), 300);
  // An unknown property number is answered with 0.
  EXPECT_EQ(header_.SetProperty(99, 1), 0);
}

TEST_F(ODHeaderCtrlTest, TheTipIsCutToItsBufferOnACharacterBoundary) {
  struct Case {
    std::string tip;
    // Bytes expected in the tip. The buffer holds 80 with the closing zero, so 79 at most, and one
    // fewer when byte 79 would be the first half of a double-byte character.
    size_t length;
  } cases[] = {
      {std::string(40 * 2, '\xd6'), 78},          // forty double-byte characters: the 40th would split
      {"a" + std::string(50 * 2, '\xd6'), 79},    // one byte, then thirty-nine characters
      {std::string(100, 'x'), 79},
      {"Sort by: Name", 13},
  };
  for (const Case& c : cases) {
    OD_HEADERITEM record;
    record.strTip = c.tip;
    header_.SetItemRecord(1, record);
    InjectMouseMove(kParentLeft + 130, kParentTop + 12);  // the header remembers the item under the mouse
    Pump();
    NMTTDISPINFOA info{};
    // The notification is built by hand as a tooltip would send it, so the text can be checked
    // without waiting for a tip to appear.
    info.hdr = NMHDR{nullptr, CODHeaderCtrl::kTipToolId, TTN_NEEDTEXTA};
    header_.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    // The text has to be in the structure's own buffer, where the cut applies, and not in a string
    // elsewhere.
    ASSERT_EQ(info.lpszText, info.szText);
    EXPECT_EQ(std::string(info.szText), c.tip.substr(0, c.length));
  }
  TOOLINFOA tool{};
  EXPECT_EQ(header_.OnToolHitTest(POINT{130, 12}, &tool), 1);
  EXPECT_EQ(tool.uId, CODHeaderCtrl::kTipToolId);
  // The hit test gives no text itself; the callback value makes the tooltip ask through
  // TTN_NEEDTEXT.
  EXPECT_EQ(tool.lpszText, LPSTR_TEXTCALLBACKA);
  EXPECT_EQ(tool.rect.left, 100);
  // x = 280 is past the last item, which ends at 240, so there is no tool there.
  EXPECT_EQ(header_.OnToolHitTest(POINT{280, 12}, &tool), -1);
}

TEST_F(ODHeaderCtrlTest, LayoutAnswersTheFixedHeight) {
  RECT area{0, 0, 300, 120};
  WINDOWPOS pos{};
  // Layout writes its results through these pointers: the header's place goes to pos, and area
  // shrinks to what is left below the header.
  HDLAYOUT layout{&area, &pos};
  header_.SetHeight(30);
  header_.Layout(&layout);
  EXPECT_EQ(pos.cy, 30);
  EXPECT_EQ(area.top, 30);
  header_.SetProperty(CODHeaderCtrl::kPropWidenByBorders, 1);
  // The first call moved the top of the area down to 30, so it is restored before the second.
  area = RECT{0, 0, 300, 120};
  header_.Layout(&layout);
  EXPECT_EQ(pos.cx, 300 + 2 * GetSystemMetrics(SM_CXBORDER));
}

TEST_F(ODHeaderCtrlTest, TheSortArrowAndTheDividersShowTheThemesColours) {
  for (const ThemeColours& t : {kFirstHeaderTheme, kSecondHeaderTheme}) {
    WriteTheme(t);
    // The record returned by the broadcast is the argument of both enumerations: the theme pass
    // runs over the thread's top-level windows first, the broadcast pass after it.
    const LPARAM record = reinterpret_cast<LPARAM>(ODThemeBroadcast());
    EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, record);
    EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, record);
    Pump();
    Repaint();
    // Item 0 ends at x = 100, and its divider takes the last two columns, dark at 98 and light at
    // 99.
    EXPECT_EQ(Pixel(98, 12), t.dark) << t.name;   // the first item's divider
    EXPECT_EQ(Pixel(99, 12), t.light) << t.name;
    EXPECT_EQ(header_.GetTextColor(), t.text) << t.name;
  }
  // The arrow: its dark side only on the sort item, its tip up or down with the direction.
  auto darkIn = [&](int left, int right, int top, int bottom) {
    // Counts the pixels in the arrow's dark colour; right and bottom are exclusive, as in a RECT.
    int found = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) found += Pixel(x, y) == RGB(0x0A, 0x02, 0x00);
    return found;
  };
  EXPECT_EQ(darkIn(0, 240, 0, 24), 0);
  header_.SetSortState(1, TRUE);
  Repaint();
  // The search stops at 178 to leave out item 1's own divider in columns 178 and 179.
  EXPECT_GT(darkIn(100, 178, 0, 24), 0);
  EXPECT_EQ(darkIn(0, 100, 0, 24), 0);
  // The arrow's rows are 8 to 15: its base is the bottom row when it points up.
  EXPECT_GE(darkIn(100, 178, 15, 16), 6);
  header_.SetSortState(1, FALSE);
  Repaint();
  // Pointing down, the arrow has its tip in the bottom row, so at most two dark pixels remain
  // there.
  EXPECT_LE(darkIn(100, 178, 15, 16), 2);
  EXPECT_GT(darkIn(100, 178, 8, 16), 0);
  BOOL ascending = TRUE;
  EXPECT_EQ(header_.GetSortState(&ascending), 1);
  EXPECT_FALSE(ascending);
  // Without a light colour only the dark line is drawn.
  header_.SetDividerColors(kBlue, static_cast<COLORREF>(-1));
  Repaint();
  EXPECT_EQ(Pixel(98, 12), kBlue);
  EXPECT_NE(Pixel(99, 12), kSecondHeaderTheme.light);
}

TEST_F(ODHeaderCtrlTest, TheBackgroundPictureFillsTheHeaderBehindTheItems) {
  // The picture is as high as the header, 24 pixels, so tiling repeats it only sideways: cyan
  // above row 12, magenta from there on.
  header_.SetBackgroundImage(TRUE, MakeBitmap(4, 24, [](int, int y) { return y < 12 ? kCyan : kMagenta; }),
                             CODHeaderCtrl::kBackTile);
  // Column 0 is white like the corner that gives the key, so it is left out and the background
  // shows at x = 0; columns 1 and 2 are drawn.
  header_.SetLeftShadowImage(TRUE, MakeBitmap(3, 24, [](int x, int) { return x == 0 ? kWhite : kYellow; }));
  Repaint();
  EXPECT_EQ(Pixel(270, 3), kCyan);  // past the items: only the picture
  EXPECT_EQ(Pixel(270, 20), kMagenta);
  EXPECT_EQ(Pixel(1, 5), kYellow);  // the shadow, keyed by its corner
  EXPECT_EQ(Pixel(0, 5), kCyan);
  // A null bitmap takes the picture away, and the header goes back to the system face colour.
  header_.SetBackgroundImage(TRUE, nullptr, CODHeaderCtrl::kBackTile);
  Repaint();
  EXPECT_EQ(Pixel(270, 3), GetSysColor(COLOR_3DFACE));
}

TEST_F(ODHeaderCtrlTest, TheCallersBitmapIsDeletedAfterCopyingOnlyWhenAsked) {
  using Setter = std::function<BOOL(BOOL, HBITMAP)>;
  const std::pair<const char*, Setter> setters[] = {
      {"background", [&](BOOL after, HBITMAP b) { return header_.SetBackgroundImage(after, b, CODHeaderCtrl::kBackTile); }},
      {"left shadow", [&](BOOL after, HBITMAP b) { return header_.SetLeftShadowImage(after, b); }},
  };
  for (const auto& [name, set] : setters)
    for (const BOOL after : {FALSE, TRUE}) {
      // Each round needs a bitmap of its own, because the one passed with TRUE no longer exists
      // afterwards.
      HBITMAP bitmap = MakeBitmap(4, 24, [](int, int) { return kCyan; });
      ASSERT_TRUE(set(after, bitmap)) << name;
      BITMAP info{};
      // GetObject returns 0 for a deleted handle, so a nonzero result means that the caller still
      // owns the bitmap and has to delete it, as the next line does.
      EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info) != 0, !after) << name << " " << after;
      if (!after) DeleteObject(bitmap);
    }
}

}  // namespace

namespace {

TEST_F(ODHeaderCtrlTest, WithTipsOnAnItemShowsItsTipWhenTheMouseRests) {
  // Turning the property on creates the tooltip control, and turning it off removes it again, as
  // the end of the test checks.
  ASSERT_EQ(header_.SetProperty(CODHeaderCtrl::kPropToolTips, 1), 1);
  ASSERT_NE(header_.GetToolTips(), nullptr);
  OD_HEADERITEM record;
  record.strTip = "Sort by: Score";
  header_.SetItemRecord(1, record);
  struct Case {
    int x;
    // 130 and 150 are both over item 1, the only one with a tip; the last case shows that the tip
    // comes back after it has been hidden.
    bool shown;
  } cases[] = {{130, true}, {50, false}, {150, true}};  // the first item has no tip text
  for (const Case& c : cases) {
    InjectMouseMove(kParentLeft + 260, kParentTop + 80);  // off the header: any tip goes
    Pump();
    tarvo::clock::Advance(1000);
    InjectMouseMove(kParentLeft + c.x, kParentTop + 12);
    Pump();
    // The mouse now rests on the item, and the clock is moved past the delay after which a tip
    // appears.
    tarvo::clock::Advance(1000);
    Pump();
    EXPECT_EQ(header_.GetToolTips()->IsWindowVisible() != FALSE, c.shown) << c.x;
  }
  header_.SetProperty(CODHeaderCtrl::kPropToolTips, 0);
  EXPECT_EQ(header_.GetToolTips(), nullptr);
}

}  // namespace

namespace {

// The focus frame the list draws through the header: its outline only, broken or whole.
TEST(ODHeaderFocusFrame, OutlinesTheRectangleInThePensStyle) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, not the memory DC: a new memory DC holds a monochrome bitmap, and one
  // compatible with it could not show red.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 10);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  struct Case {
    int style;
    // A solid line lights all 16 pixels from x = 2 to 17. For a dotted one the count depends on
    // the dot pattern, so a range is accepted.
    int least, most;  // pixels of the colour along the top edge (16 wide)
  } cases[] = {{PS_SOLID, 16, 16}, {PS_DOT, 5, 10}};
  for (const Case& c : cases) {
    RECT all{0, 0, 20, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ::SetBkColor(dc, kWhite);
    CODHeaderCtrl::DrawFocusFrame(CDC::FromHandle(dc), RECT{2, 2, 18, 8}, kRed, c.style);
    int lit = 0;
    for (int x = 2; x < 18; ++x) lit += ::GetPixel(dc, x, 2) == kRed;
    EXPECT_GE(lit, c.least) << c.style;
    EXPECT_LE(lit, c.most) << c.style;
    EXPECT_EQ(::GetPixel(dc, 10, 5), kWhite) << c.style;  // hollow
    EXPECT_EQ(::GetPixel(dc, 1, 1), kWhite) << c.style;   // nothing outside
  }
  ::SelectObject(dc, old);
  // The old bitmap is selected back first, since a bitmap must not be deleted while a DC still
  // holds it.
  DeleteObject(bitmap);
  DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}

}  // namespace
