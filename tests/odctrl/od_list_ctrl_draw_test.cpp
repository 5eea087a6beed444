// The list control's drawing, checked pixel by pixel on a small list under two themes of the
// test's own: rows and alternate rows, images and check boxes, tree buttons and lines, the
// selection with and without focus, the empty-list text, a disabled list, the grid and a theme
// change.
#include <cstdlib>

#include "afx_imagelist.h"
#include "od_list_fixture.h"
#include "window_pixel.h"

namespace tarvo::test {
namespace {

struct ListLook {
  const char* name;
  COLORREF back, selBack, selBackNoFocus, text, selText, selTextNoFocus, grid, face, shadow;
};
constexpr ListLook kFirstListLook{"first", RGB(250, 250, 240), RGB(20, 60, 180), RGB(170, 190, 220), RGB(10, 10, 10),
                          RGB(255, 255, 0), RGB(90, 40, 0), RGB(200, 0, 200), RGB(210, 210, 210), RGB(0, 128, 0)};
constexpr ListLook kSecondListLook{"second", RGB(230, 255, 230), RGB(150, 30, 30), RGB(240, 200, 160), RGB(0, 0, 120),
                           RGB(0, 255, 255), RGB(60, 0, 60), RGB(0, 150, 150), RGB(180, 160, 140), RGB(128, 0, 128)};

class ODListDraw : public ListTest {
 protected:
  void SetUp() override {
    ini_ = MakeTempDir("listdraw") + "/theme.ini";
    WriteTheme(kFirstListLook);
    ASSERT_EQ(ODInit(("C:" + ini_).c_str(), 1), 1);
    ListTest::SetUp();
    ::SetActiveWindow(parent_.m_hWnd);
  }
  void TearDown() override {
    // The class-wide look goes back to the system colours it starts from, for the tests after.
    const ListLook system{"system", ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_HIGHLIGHT),
                          ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWTEXT),
                          ::GetSysColor(COLOR_HIGHLIGHTTEXT), ::GetSysColor(COLOR_WINDOWTEXT),
                          ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNSHADOW)};
    SwitchTheme(system);
    ListTest::TearDown();
    ODExit();
  }
  void WriteTheme(const ListLook& t) {
    const std::pair<const char*, COLORREF> keys[] = {
        {"ColorBackground", t.back},       {"ColorBkSelected", t.selBack}, {"ColorBkSelectedNoFocus", t.selBackNoFocus},
        {"ColorText", t.text},             {"ColorTextSelected", t.selText},
        {"ColorTextSelectedNoFocus", t.selTextNoFocus}, {"ColorGrid", t.grid}, {"Color3DFace", t.face},
        {"Color3DShadow", t.shadow}};
    std::string ini = "[Resource]\nResFile=" + InstallDir() + "/Tarvo_Res.dll\n[ODListCtrl]\n";
    for (const auto& [key, colour] : keys) ini += std::string(key) + "=" + Colour(colour) + "\n";
    WriteFile(ini_, ini);
  }
  // The theme file changes and the change reaches every control, as the library announces it.
  void SwitchTheme(const ListLook& t) {
    WriteTheme(t);
    const LPARAM record = reinterpret_cast<LPARAM>(ODThemeBroadcast());
    EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, record);
    EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, record);
    Pump();
  }
  // Two columns of 60 pixels, the rows' texts in the first.
  void Make(DWORD style, const std::vector<std::string>& rows) {
    MakeList(style, 2);
    Fill(rows);
  }
  COLORREF Pixel(int x, int y) {
    list_.UpdateWindow();
    return WindowPixel(list_.m_hWnd, x, y);
  }
  // How many pixels of a client rectangle have the colour.
  int Count(const RECT& r, COLORREF colour) {
    list_.UpdateWindow();
    HDC dc = ::GetDC(list_.m_hWnd);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += ::GetPixel(dc, x, y) == colour;
    ::ReleaseDC(list_.m_hWnd, dc);
    return n;
  }
  // Whether some pixel of the rectangle is close to the colour: text is drawn smoothed, so only
  // its core takes the colour itself.
  bool Shows(const RECT& r, COLORREF colour) {
    list_.UpdateWindow();
    HDC dc = ::GetDC(list_.m_hWnd);
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; ++y)
      for (int x = r.left; x < r.right && !found; ++x) {
        const COLORREF c = ::GetPixel(dc, x, y);
        found = std::abs(GetRValue(c) - GetRValue(colour)) + std::abs(GetGValue(c) - GetGValue(colour)) +
                    std::abs(GetBValue(c) - GetBValue(colour)) <= 60;
      }
    ::ReleaseDC(list_.m_hWnd, dc);
    return found;
  }
  RECT Part(int item, int column, int part) {
    RECT r{};
    EXPECT_TRUE(list_.GetSubItemRect(item, column, part, &r));
    return r;
  }
  int RowMiddle(int row) { return list_.GetRowTop(row) + list_.GetRowHeight() / 2; }
  std::string ini_;
};

TEST_F(ODListDraw, RowsShowTheThemesBackgroundTextAlternateAndOwnColours) {
  Make(ODLCS_ALTROWS, {"ab", "cd", "ef", "gh"});
  list_.InsertPaletteColor(0, kYellow);  // alternate rows
  list_.InsertPaletteColor(1, kCyan);
  ODLCITEM own;
  own.mask = ODLCIF_ROWCOLOR;
  own.item = 2;
  own.rowColor = 1;
  ASSERT_TRUE(list_.SetItem(&own));
  for (const ListLook& t : {kFirstListLook, kSecondListLook}) {
    SwitchTheme(t);
    EXPECT_EQ(Pixel(100, RowMiddle(0)), t.back) << t.name;
    EXPECT_EQ(Pixel(100, RowMiddle(1)), kYellow) << t.name;
    EXPECT_EQ(Pixel(100, RowMiddle(2)), kCyan) << t.name;
    EXPECT_EQ(Pixel(100, RowMiddle(3)), kYellow) << t.name;
    // Below the last row: the background.
    EXPECT_EQ(Pixel(100, list_.GetRowTop(4) + 3), t.back) << t.name;
    EXPECT_TRUE(Shows(Part(0, 0, 3), t.text)) << t.name;
    // The second column's cells are empty.
    EXPECT_FALSE(Shows(Part(0, 1, 0), t.text)) << t.name;
  }
}

TEST_F(ODListDraw, TheInsertRowIsNoAlternateRow) {
  Make(ODLCS_ALTROWS | ODLCS_INSERTROW, {"ab", "cd"});
  list_.InsertPaletteColor(0, kYellow);  // alternate rows
  const RECT insert = list_.GetInsertRowRect();
  EXPECT_EQ(Pixel(100, (insert.top + insert.bottom) / 2), kFirstListLook.back);
  EXPECT_EQ(Pixel(100, RowMiddle(0)), kFirstListLook.back);
  EXPECT_EQ(Pixel(100, RowMiddle(1)), kYellow);
}

TEST_F(ODListDraw, PreviewHeightsAreWholeLinesOfTextWrappedToTheColumns) {
  Make(0, {"ab"});  // two columns of 60 pixels
  const int line = list_.GetLinesHeight(nullptr, 1);
  EXPECT_GT(line, 8);
  EXPECT_EQ(list_.GetLinesHeight(nullptr, 3), 3 * line);
  EXPECT_EQ(list_.GetWrappedTextHeight(nullptr, "short"), line);
  const char* const kLong = "a text of many words that no row of the columns holds";
  const int narrow = list_.GetWrappedTextHeight(nullptr, kLong);
  EXPECT_GE(narrow, 3 * line);
  EXPECT_EQ(narrow % line, 0);
  list_.SetColumnWidth(1, 400);  // wider columns: fewer lines
  EXPECT_LT(list_.GetWrappedTextHeight(nullptr, kLong), narrow);
  // A row's preview area of that height is told to the parent under the row.
  ODLCITEM item;
  item.mask = ODLCIF_PREVIEW;
  item.item = 0;
  item.previewHeight = list_.GetLinesHeight(nullptr, 2);
  ASSERT_TRUE(list_.SetItem(&item));
  parent_.notes.clear();
  list_.Invalidate();
  list_.UpdateWindow();
  EXPECT_EQ(parent_.Codes(), (std::vector<int>{ODLCN_PREVIEW}));
}

TEST_F(ODListDraw, TheSelectionShowsWithFocusAndWithoutItOnlyWhenAsked) {
  struct Case {
    DWORD style;
    bool focus;
    COLORREF back, text;
  } cases[] = {
      {0, true, kFirstListLook.selBack, kFirstListLook.selText},
      {0, false, kFirstListLook.back, kFirstListLook.text},
      {ODLCS_SHOWSELALWAYS, false, kFirstListLook.selBackNoFocus, kFirstListLook.selTextNoFocus},
  };
  for (const Case& c : cases) {
    list_.DestroyWindow();
    Make(c.style, {"first", "second", "third"});
    ASSERT_TRUE(list_.SetCaret(1, -1));
    list_.SelectItem(1, FALSE);
    if (c.focus) list_.SetFocus();
    else parent_.SetFocus();
    Pump();
    list_.Invalidate();
    const std::string name = std::to_string(c.style) + (c.focus ? " focused" : " unfocused");
    EXPECT_EQ(Pixel(100, RowMiddle(1)), c.back) << name;
    EXPECT_TRUE(Shows(Part(1, 0, 3), c.text)) << name;
    EXPECT_EQ(Pixel(100, RowMiddle(0)), kFirstListLook.back) << name;
    // The caret row's dotted frame (black by default) shows only while the list has the focus.
    const int top = list_.GetRowTop(1);
    const int dots = Count(RECT{0, top, 120, top + 1}, kBlack);
    if (c.focus) EXPECT_GT(dots, 20) << name;
    else EXPECT_EQ(dots, 0) << name;
  }
}

TEST_F(ODListDraw, ImagesAndCheckStatesDrawInTheirParts) {
  Make(0, {"a", "b", "c", "d", "e", "f"});
  // A red image whose magenta corner is masked out.
  CImageList cells;
  ASSERT_TRUE(cells.Create(8, 8, ILC_COLOR32 | ILC_MASK, 1, 1));
  HBITMAP picture = MakeBitmap(8, 8, [](int x, int y) { return x + y == 0 ? kMagenta : kRed; });
  ASSERT_EQ(ImageList_AddMasked(cells.GetSafeHandle(), picture, kMagenta), 0);
  ASSERT_TRUE(list_.SetImageLists(&cells, nullptr));
  ::DeleteObject(picture);
  list_.SetProperty(2, MAKELONG(12, 12));  // check boxes of 12 x 12
  list_.SetItemImage(0, 0, 0);
  const COLORREF window = ::GetSysColor(COLOR_WINDOW), mark = ::GetSysColor(COLOR_WINDOWTEXT);
  struct Case {
    int check;
    bool radio, checked, cross;
  } cases[] = {
      {9, false, false, false}, {1, false, true, false}, {2, false, false, true},
      {5, true, true, false},   {4, true, false, false}, {7, true, true, true},
  };
  for (int item = 0; item < 6; ++item) list_.SetItemCheck(item, 0, cases[item].check);
  const RECT image = Part(0, 0, 1);
  EXPECT_EQ(Pixel(image.left + 4, RowMiddle(0)), kRed);
  for (int item = 0; item < 6; ++item) {
    const Case& c = cases[item];
    const RECT box = Part(item, 0, 2);
    const int y = RowMiddle(item) - 6;  // the box is centred on the row
    const RECT inside{box.left + 2, y + 2, box.left + 10, y + 10};
    EXPECT_EQ(Count(inside, mark) > 0, c.checked) << c.check;
    EXPECT_EQ(Count(RECT{box.left, y, box.left + 14, y + 12}, kRed) > 0, c.cross) << c.check;
    // A box fills its corner; a round button leaves it to the row.
    EXPECT_EQ(Pixel(box.left, y) == kFirstListLook.back, c.radio) << c.check;
    if (!c.checked && !c.cross) {
      EXPECT_EQ(Pixel(box.left + 6, y + 6), window) << c.check;
    }
  }
  // The label starts after the image and the check box.
  EXPECT_GE(Part(0, 0, 3).left, Part(0, 0, 2).right);
}

class ODListDrawTree : public ODListDraw {};

TEST_F(ODListDrawTree, TreeButtonsShowTheBranchStateAndDottedLinesJoinSiblings) {
  MakeList(ODLCS_TREESORT, 1);
  ODLCNODE* fruit = Add("fruit", reinterpret_cast<ODLCNODE*>(TVI_ROOT));
  ODLCNODE* apple = Add("apple", fruit);
  Add("pear", fruit);
  Add("stone", reinterpret_cast<ODLCNODE*>(TVI_ROOT));
  ASSERT_TRUE(list_.Expand(fruit, 1));
  ASSERT_EQ(list_.GetRowCount(), 4);
  list_.SetColor(8, kRed);  // the tree lines
  const int h = list_.GetRowHeight(), cx = h / 2, cy = RowMiddle(0);
  // Expanded: a frame of the 3D shadow around a minus sign.
  EXPECT_EQ(Pixel(cx - 4, cy - 4), kFirstListLook.shadow);
  EXPECT_EQ(Pixel(cx + 4, cy + 4), kFirstListLook.shadow);
  EXPECT_EQ(Pixel(cx, cy), kFirstListLook.text);
  EXPECT_EQ(Pixel(cx, cy - 2), kFirstListLook.back);
  // The lines: none until asked for, then from the child's button square to its cell and down to
  // its sibling.
  const int childMiddle = RowMiddle(1), mx = 2 * h - h / 2;
  const RECT across{mx, childMiddle, 2 * h, childMiddle + 1}, down{mx, childMiddle + 1, mx + 1, RowMiddle(2)};
  EXPECT_EQ(Count(across, kRed), 0);
  list_.SetTreeLines(TRUE);
  EXPECT_GT(Count(across, kRed), 0);
  EXPECT_GT(Count(down, kRed), 0);
  EXPECT_LT(Count(down, kRed), down.bottom - down.top);  // dotted
  // Collapsed: a plus sign, and the child rows are gone.
  ASSERT_TRUE(list_.Expand(fruit, 0));
  list_.Invalidate();
  EXPECT_EQ(Pixel(cx, cy - 2), kFirstListLook.text);
  EXPECT_EQ(list_.GetRowCount(), 2);
  (void)apple;
}

TEST_F(ODListDraw, AnEmptyListShowsItsTextOnTheFirstRowBandBelowAnInsertRow) {
  for (DWORD style : {0u, static_cast<unsigned>(ODLCS_INSERTROW)}) {
    list_.DestroyWindow();
    Make(style, {});
    ASSERT_TRUE(list_.SetProperty(3, reinterpret_cast<LPARAM>("Nothing to show")));
    const RECT items = list_.GetItemAreaRect(), insert = list_.GetInsertRowRect();
    const int h = list_.GetRowHeight();
    EXPECT_TRUE(Shows(RECT{0, items.top + 2, items.right, items.top + 2 + h}, kFirstListLook.text)) << style;
    EXPECT_EQ(Count(RECT{0, items.top + 2 + h, items.right, items.bottom}, kFirstListLook.back),
              (items.bottom - items.top - 2 - h) * items.right) << style;
    if (style) {
      EXPECT_EQ(Count(insert, kFirstListLook.back), (insert.bottom - insert.top) * insert.right) << style;
    }
    EXPECT_EQ(insert.bottom - insert.top, style ? h + 2 * ::GetSystemMetrics(SM_CYDLGFRAME) : 0) << style;
    EXPECT_EQ(items.top, insert.bottom) << style;
  }
}

TEST_F(ODListDraw, ADisabledListPaintsThe3DFace) {
  Make(0, {"a", "b"});
  EXPECT_EQ(Pixel(100, RowMiddle(0)), kFirstListLook.back);
  list_.EnableWindow(FALSE);
  list_.Invalidate();
  EXPECT_EQ(Pixel(100, RowMiddle(0)), kFirstListLook.face);
  EXPECT_EQ(Pixel(100, list_.GetItemAreaRect().bottom - 2), kFirstListLook.face);
}

TEST_F(ODListDraw, TheGridMakesRowsAPixelTallerAndDrawsInTheGridColour) {
  Make(0, {"a", "b"});
  const int plain = list_.GetRowHeight();
  list_.DestroyWindow();
  Make(ODLCS_HGRID | ODLCS_VGRID, {"a", "b"});
  const int h = list_.GetRowHeight();
  EXPECT_EQ(h, plain + 1);
  const int bottom = list_.GetRowTop(0) + h - 1;
  EXPECT_EQ(Pixel(30, bottom), kFirstListLook.grid);
  EXPECT_EQ(Pixel(30, bottom - 1), kFirstListLook.back);
  // A vertical line at the right edge of each column, down to the bottom.
  EXPECT_EQ(Pixel(59, RowMiddle(0)), kFirstListLook.grid);
  EXPECT_EQ(Pixel(119, list_.GetItemAreaRect().bottom - 2), kFirstListLook.grid);
}

TEST_F(ODListDraw, AThemeChangeOverridesColoursSetByTheOwner) {
  Make(0, {"a"});
  EXPECT_EQ(list_.SetColor(1, kRed), kFirstListLook.back);
  list_.Invalidate();
  EXPECT_EQ(Pixel(100, RowMiddle(0)), kRed);
  SwitchTheme(kSecondListLook);
  EXPECT_EQ(list_.GetColor(1), kSecondListLook.back);
  EXPECT_EQ(Pixel(100, RowMiddle(0)), kSecondListLook.back);
}

TEST_F(ODListDraw, ABackgroundPictureShowsUnderPlainRowsAndScrollsWithTheColumns) {
  Make(0, {"a", "b"});
  // Two pixels of blue, then two of green, in every row of the picture.
  list_.SetBackgroundBitmap(MakeBitmap(4, 4, [](int x, int) { return x < 2 ? kBlue : kGreen; }));
  list_.SelectItem(1, FALSE);
  list_.SetFocus();
  Pump();
  list_.Invalidate();
  const int y = RowMiddle(0);
  EXPECT_EQ(Pixel(100, y), kBlue);
  EXPECT_EQ(Pixel(102, y), kGreen);
  EXPECT_EQ(Pixel(100, RowMiddle(1)), kFirstListLook.selBack);  // a coloured row covers it
  // The tiles move with the horizontal position.
  list_.SetColumnWidth(1, 400);
  ASSERT_TRUE(list_.SetScrollPosition(0, 1));
  EXPECT_EQ(list_.GetScrollPosition(0), 1);
  EXPECT_EQ(Pixel(101, y), kGreen);
  EXPECT_EQ(Pixel(99, y), kBlue);
}

}  // namespace
}  // namespace tarvo::test
