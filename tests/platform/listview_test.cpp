// The list view in report mode: columns and rows, sorting and finding, clicks on rows and
// headings turned into notifications, keys, scrolling into view, owner-drawn rows; image lists.
#include <gtest/gtest.h>

#include "user_events.h"
#include "user_recorder.h"
#include "windows.h"

using namespace tarvo::test;
using tarvo::user::InjectClick;
using tarvo::user::InjectKey;

namespace {

// One notification as the parent heard it.
struct Note {
  // Notification codes are negative numbers held in an unsigned type, which is why the printer
  // below casts them to int.
  UINT code;
  // Row the notification is about, or -1 when it concerns none, as for a click on a heading or
  // beside a row.
  int item;
  int subItem;
  // Lets whole vectors of notes be compared, so a missing, extra or misordered notification fails
  // the test.
  bool operator==(const Note&) const = default;
};

// Found by gtest when a comparison fails; without it the notes would be printed as raw bytes.
std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << "{" << static_cast<int>(n.code) << ", " << n.item << ", " << n.subItem << "}";
}

// The parent is a Recorder window whose Answer hook turns WM_NOTIFY into entries in notes. Tests
// make the list with MakeList, act on it, and compare notes or the list's own state; they clear
// notes before a step whose notifications they compare exactly.
struct ListView : testing::Test {
  HWND parent = nullptr;
  HWND list = nullptr;
  std::vector<Note> notes;

  void SetUp() override {
    Recorder::Clear();
    // Answers every WM_NOTIFY with 0, which lets a pending LVN_ITEMCHANGING go ahead, and leaves
    // other messages unanswered with nullopt.
    Recorder::Answer() = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      if (message != WM_NOTIFY) return std::nullopt;
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      // list is set only when CreateWindowExA returns, so notifications sent during creation do
      // not match and are dropped.
      if (hdr->hwndFrom != list) return 0;
      auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
      // These three do not carry the NMLISTVIEW layout: a key note has its own structure and the
      // focus notes have just the header. Reading iItem from them would give unrelated memory, so
      // they are skipped before the fields are touched.
      bool rowNote = hdr->code != LVN_KEYDOWN && hdr->code != NM_SETFOCUS && hdr->code != NM_KILLFOCUS;
      if (rowNote) notes.push_back({hdr->code, nm->iItem, nm->iSubItem});
      return 0;
    };
    parent = CreateWindowExA(0, Recorder::Class(), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying a window can take others with it, so the top one is asked for afresh instead of
    // walking on from a dead handle. The hook is cleared afterwards, because destruction still
    // sends messages to it and it refers to this fixture.
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
    Recorder::Answer() = nullptr;
  }
  // Three columns of 80 fill 240 of the 300 pixels, leaving a strip at the right with no column.
  // Tests that scroll pass a smaller height.
  void MakeList(DWORD style = 0, int height = 200) {
    list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0, 300, height,
                           parent, reinterpret_cast<HMENU>(9), nullptr, nullptr);
    const char* headings[] = {"Name", "Score", "Seat"};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, 80, const_cast<char*>(headings[c]), 0, 0, 0, 0};
      // The message answers with the index of the new column, so this also proves the columns went
      // in in order.
      ASSERT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column)), c);
    }
  }
  int Add(const char* name, LPARAM param, const char* score = "") {
    // Using the current count as the index appends the row; the returned row is used from then on,
    // as a sorting style could place it elsewhere.
    LVITEMA item{LVIF_TEXT | LVIF_PARAM, static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), 0, 0, 0,
                 const_cast<char*>(name), 0, 0, param, 0};
    int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    LVITEMA sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<char*>(score);
    // The score goes in by a second message because an insert fills just the first column. It
    // sends no notification that the tests record.
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    return row;
  }
  std::string Text(int row, int sub = 0) {
    char text[64] = {};
    LVITEMA item{};
    item.iSubItem = sub;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // Gives the screen point at the middle of one cell, for injecting clicks. Scrolling or sorting
  // makes an earlier point stale.
  POINT RowPoint(int row, int column = 0) {
    RECT r{};
    // LVM_GETSUBITEMRECT reads its input from the rectangle it fills: top holds the column, and
    // left, zero here, asks for the bounds.
    r.top = column;
    SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // For column 0 the message gives the whole row. Cutting it to the first column's 80 pixels
    // puts the point 40 in, instead of in a later column.
    if (column == 0) r.right = r.left + 80;
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
  }
  // The search starts after the given row, so -1 takes in row 0; the answer is -1 when no row
  // matches.
  int Next(int start, UINT flags) { return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags)); }
  // Only the click notifications, without the state changes between them.
  std::vector<Note> Clicks() {
    std::vector<Note> out;
    for (const Note& n : notes)
      if (n.code == NM_CLICK || n.code == NM_DBLCLK || n.code == NM_RCLICK || n.code == LVN_COLUMNCLICK) out.push_back(n);
    return out;
  }
};

// Gets the lParam of two rows, not their indexes, and the wParam of LVM_SORTITEMS as reverse.
// Comparing instead of subtracting avoids cutting a pointer-sized difference down to int.
int CALLBACK ByParam(LPARAM a, LPARAM b, LPARAM reverse) {
  int order = a < b ? -1 : a > b ? 1 : 0;
  return reverse ? -order : order;
}

TEST_F(ListView, RowsSortByTheirDataAndAreFoundByDataTextOrPrefix) {
  MakeList();
  Add("Charlie", 30, "3");
  Add("alpha", 10, "1");
  Add("Bravo", 20, "2");
  // Ascending data puts alpha (10) first, then Bravo (20) and Charlie (30). The scores have to
  // travel with their rows, hence "3" in row 2.
  SendMessageA(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(ByParam));
  EXPECT_EQ(Text(0), "alpha");
  EXPECT_EQ(Text(1), "Bravo");
  EXPECT_EQ(Text(2, 1), "3");
  LVFINDINFOA byParam{LVFI_PARAM, nullptr, 20, {}, 0};
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&byParam)), 1);
  LVFINDINFOA exact{LVFI_STRING, "bravo", 0, {}, 0};
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&exact)), 1);
  LVFINDINFOA prefix{LVFI_PARTIAL | LVFI_STRING, "AL", 0, {}, 0};
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 0, reinterpret_cast<LPARAM>(&prefix)), -1);  // searches after 0
  // The one match, alpha, is the start row itself, so it is reached only when the search may come
  // round from the end.
  prefix.flags |= LVFI_WRAP;
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 0, reinterpret_cast<LPARAM>(&prefix)), 0);
  SendMessageA(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(ByParam));
  EXPECT_EQ(Text(0), "Charlie");
  // Asks for the data alone; after the reversed sort row 0 is Charlie, whose data is 30.
  LVITEMA item{LVIF_PARAM, 0, 0, 0, 0, nullptr, 0, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.lParam, 30);
  EXPECT_TRUE(SendMessageA(list, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(ListView, ClicksSelectRowsAndTellTheParent) {
  MakeList(LVS_SHOWSELALWAYS);
  // A wParam of 0 means no mask: the whole extended style is replaced by these bits.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  EXPECT_EQ(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (const char* name : {"a", "b", "c"}) Add(name, 0);
  EXPECT_EQ(notes, (std::vector<Note>{{LVN_INSERTITEM, 0, 0}, {LVN_INSERTITEM, 1, 0}, {LVN_INSERTITEM, 2, 0}}));
  notes.clear();
  POINT p = RowPoint(1, 2);  // the third column: full-row select makes it the row
  InjectClick(p.x, p.y);
  Pump();
  EXPECT_EQ(Next(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(Next(-1, LVNI_FOCUSED), 1);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  // Selecting and focusing arrive as one change, announced before and after, and the click follows
  // once the row is selected. Full-row select gives row 1 while the note still names column 2.
  EXPECT_EQ(notes, (std::vector<Note>{{LVN_ITEMCHANGING, 1, 0}, {LVN_ITEMCHANGED, 1, 0}, {NM_CLICK, 1, 2}}));
  // A second click soon after is a double click; a right click reports its row too.
  notes.clear();
  // The clock is not moved and the point is the same, so this click pairs with the one before it.
  InjectClick(p.x, p.y);
  Pump();
  p = RowPoint(2);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Right, true, p.x, p.y);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Right, false, p.x, p.y);
  Pump();
  EXPECT_EQ(Clicks(), (std::vector<Note>{{NM_DBLCLK, 1, 2}, {NM_RCLICK, 2, 0}}));
  EXPECT_EQ(Next(-1, LVNI_SELECTED), 2);
  // Keys move the selection; a click on a heading is a column click.
  InjectKey(VK_UP, true);
  InjectKey(VK_UP, false);
  Pump();
  EXPECT_EQ(Next(-1, LVNI_SELECTED), 1);
  // Looking on from row 1 finds nothing, so the selection moved from row 2 instead of growing.
  EXPECT_EQ(Next(1, LVNI_SELECTED), -1);
  notes.clear();
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  RECT r;
  SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  POINT h{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // The header is a window of its own, so its rectangle must be converted through it and not
  // through the list.
  ClientToScreen(header, &h);
  InjectClick(h.x, h.y);
  Pump();
  EXPECT_EQ(Clicks(), (std::vector<Note>{{LVN_COLUMNCLICK, -1, 1}}));
}

TEST_F(ListView, WithoutFullRowSelectOnlyTheFirstColumnIsTheRow) {
  MakeList();
  Add("a", 0);
  POINT p = RowPoint(0, 2);
  InjectClick(p.x, p.y);
  Pump();
  EXPECT_EQ(Next(-1, LVNI_SELECTED), -1);
  // The click is still reported, with the column hit but -1 for the row, and nothing becomes
  // selected.
  EXPECT_EQ(Clicks(), (std::vector<Note>{{NM_CLICK, -1, 2}}));
}

TEST_F(ListView, EnsureVisibleScrollsAndWidthsComeFromTheHeader) {
  MakeList(0, 100);
  for (int i = 0; i < 30; ++i) Add("row", i);
  int page = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(page, 0);
  ASSERT_LT(page, 30);
  EXPECT_TRUE(SendMessageA(list, LVM_ENSUREVISIBLE, 20, FALSE));
  // Scrolls just far enough to make row 20 the last whole one: with 4 rows to a page the top would
  // be 17. Row 3 then lies above the top, so it becomes the top row itself.
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 20 - page + 1);
  SendMessageA(list, LVM_ENSUREVISIBLE, 3, FALSE);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 3);
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, 120);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 120);
  char heading[16];
  // LVCF_TEXT makes the list copy the heading into this buffer, up to the size given; LVCF_WIDTH
  // fills in cx.
  LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, 0, heading, sizeof heading, 0, 0, 0};
  SendMessageA(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
  EXPECT_STREQ(heading, "Score");
  EXPECT_EQ(column.cx, 120);
}

TEST_F(ListView, OwnerDrawnRowsAreMeasuredOnceAndDrawnWithTheirData) {
  std::vector<DRAWITEMSTRUCT> drawn;
  int measured = 0;
  // The fixture's hook is kept and called for the other messages, so notifications are still
  // recorded and answered as in the other tests.
  auto notify = Recorder::Answer();
  // In place before MakeList, since a fixed-height list asks for its row height once, while it is
  // being set up, and not for each row.
  Recorder::Answer() = [&](HWND h, UINT message, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (message == WM_MEASUREITEM) {
      ++measured;
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 30;
      return TRUE;
    }
    if (message == WM_DRAWITEM) {
      drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      return TRUE;
    }
    return notify(h, message, w, l);
  };
  MakeList(LVS_OWNERDRAWFIXED);
  Add("a", 111);
  Add("b", 222);
  // The mask and index in the structure are unused here: the row goes in wParam, and stateMask
  // says which state bits to change.
  LVITEMA select{0, 0, 0, LVIS_SELECTED, LVIS_SELECTED, nullptr, 0, 0, 0, 0};
  SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
  UpdateWindow(list);
  EXPECT_EQ(measured, 1);
  // Two entries mean that one paint drew each row once and that adding the rows drew nothing by
  // itself.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].CtlType, static_cast<UINT>(ODT_LISTVIEW));
  EXPECT_EQ(drawn[1].itemID, 1u);
  EXPECT_EQ(drawn[1].itemData, 222u);
  EXPECT_EQ(drawn[1].itemState & ODS_SELECTED, ODS_SELECTED);
  EXPECT_EQ(drawn[1].rcItem.bottom - drawn[1].rcItem.top, 30);
  DestroyWindow(parent);  // before what the hook holds goes out of scope
  Recorder::Answer() = nullptr;
}

TEST_F(ListView, TheSmallImageListDrawsEachRowsImageBeforeItsText) {
  MakeList();
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), key = RGB(255, 0, 255);
  // Two 16 x 16 images: red with a keyed top-left pixel, then blue.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 32, 16);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, strip);
  HBRUSH r = CreateSolidBrush(red), b = CreateSolidBrush(blue);
  RECT left{0, 0, 16, 16}, right{16, 0, 32, 16};
  FillRect(dc, &left, r);
  FillRect(dc, &right, b);
  SetPixel(dc, 0, 0, key);
  // A bitmap selected into a device context cannot be used by the image list, so it is taken out
  // first.
  SelectObject(dc, old);
  // The strip is cut by the list's width: 32 pixels make two images of 16, numbered from 0.
  ASSERT_EQ(ImageList_AddMasked(images, strip, key), 0);
  EXPECT_EQ(SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(images));
  EXPECT_EQ(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_NORMAL, 0), 0);
  // Image 1 goes to row 0 and image 0 to row 1, so a list that drew the row number instead of the
  // item's image would show the colours swapped.
  for (int image : {1, 0}) {
    LVITEMA item{LVIF_TEXT | LVIF_IMAGE, image == 1 ? 0 : 1, 0, 0, 0, const_cast<char*>("row"), 0, image, 0, 0};
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  UpdateWindow(list);
  HDC listDc = GetDC(list);
  for (int row = 0; row < 2; ++row) {
    // The first field, left, carries the code for the part wanted and is overwritten with the
    // answer, so it has to be set again for each call.
    RECT bounds{LVIR_BOUNDS};
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
    EXPECT_GE(bounds.bottom - bounds.top, 17);  // tall enough for the image
    // The image sits one pixel into the first cell, centred on the row.
    const int top = (bounds.top + bounds.bottom - 16) / 2, x = bounds.left + 1;
    EXPECT_EQ(GetPixel(listDc, x + 8, top + 8), row == 0 ? blue : red) << row;
    EXPECT_EQ(GetPixel(listDc, x + 15, top + 15), row == 0 ? blue : red) << row;
    EXPECT_EQ(GetPixel(listDc, x + 17, top + 8), GetSysColor(COLOR_WINDOW)) << row;  // the text starts after it
  }
  // The keyed pixel lets the row's background through.
  RECT second{LVIR_BOUNDS};
  SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  // Row 1 has the red image, whose top-left pixel was keyed, so the window colour has to show
  // there.
  EXPECT_EQ(GetPixel(listDc, second.left + 1, (second.top + second.bottom - 16) / 2), GetSysColor(COLOR_WINDOW));
  ReleaseDC(list, listDc);
  // A new list hands back the one before; the list view never frees one.
  EXPECT_EQ(SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(images));
  DestroyWindow(list);
  EXPECT_EQ(ImageList_GetImageCount(images), 2);
  EXPECT_TRUE(ImageList_Destroy(images));
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(strip), static_cast<HGDIOBJ>(r), static_cast<HGDIOBJ>(b)}) DeleteObject(o);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// A disabled list shows the face colour where it has no rows, and the window colour once enabled.
TEST_F(ListView, ADisabledListShowsTheFaceColour) {
  MakeList();
  Add("ann", 1);
  // Disabled first, then enabled again, so the second pass also shows that the change of state
  // repaints the empty area.
  for (BOOL enabled : {FALSE, TRUE}) {
    EnableWindow(list, enabled);
    UpdateWindow(list);
    HDC dc = GetDC(list);
    // The one row is near the top of a 200-pixel list, so a point at 150, 150 lies below it on the
    // empty background.
    EXPECT_EQ(GetPixel(dc, 150, 150), GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE)) << enabled;
    ReleaseDC(list, dc);
  }
}

TEST(ImageLists, MaskedImagesDrawOnlyTheirOpaquePixels) {
  HIMAGELIST images = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
  ASSERT_NE(images, nullptr);
  // Two images side by side: red with a magenta corner, then all blue.
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 8, 4);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, strip);
  RECT red{0, 0, 4, 4}, blue{4, 0, 8, 4};
  HBRUSH r = CreateSolidBrush(RGB(255, 0, 0)), b = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &red, r);
  FillRect(dc, &blue, b);
  SetPixel(dc, 0, 0, RGB(255, 0, 255));
  SelectObject(dc, old);
  EXPECT_EQ(ImageList_AddMasked(images, strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(images), 2);
  HBITMAP target = CreateCompatibleBitmap(screen, 4, 4);
  // The strip was taken out above, so the same device context now draws into the target; old again
  // holds what must go back before the target is deleted.
  old = SelectObject(dc, target);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  // The rectangle named red is reused for its size, 4 x 4, which covers the whole target in green.
  FillRect(dc, &red, green);
  EXPECT_TRUE(ImageList_Draw(images, 0, dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));  // the key colour let the green through
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  // Image 1 has no keyed pixel, so even the corner that stayed green turns blue.
  ImageList_Draw(images, 1, dc, 0, 0, ILD_NORMAL);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  SelectObject(dc, old);
  EXPECT_TRUE(ImageList_Destroy(images));
  EXPECT_FALSE(ImageList_Destroy(images));  // a dead list is refused, not followed
  EXPECT_EQ(ImageList_GetImageCount(images), 0);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(strip), static_cast<HGDIOBJ>(target), static_cast<HGDIOBJ>(r),
                    static_cast<HGDIOBJ>(b), static_cast<HGDIOBJ>(green)})
    DeleteObject(o);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

}  // namespace
