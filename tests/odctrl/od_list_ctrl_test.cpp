// The list control's data model: cell strings, items and sub-items, columns and their segments,
// the notification mask, virtual items and the attribute cache.
#include "od_list_fixture.h"

namespace {

using namespace tarvo::test;

TEST(ODListCells, SegmentsAreWrittenReadAndRemovedByColumn) {
  CODCellString cells;
  cells.MakeEmptyCells(3);
  EXPECT_EQ(cells.str(), "(-1,-1,-1,-1,-1)|(-1,-1,-1,-1,-1)|(-1,-1,-1,-1,-1)|");
  // The last number of a segment is the length of its text, taken from the text and not from the
  // caller: -1 is passed and 2 is written for "ab". A length of -1 means no text at all.
  EXPECT_TRUE(cells.ReplaceCell(1, ODLCCELL{4, -1, 2, 0, -1}, "ab"));
  EXPECT_EQ(cells.str(), "(-1,-1,-1,-1,-1)|(4,-1,2,0,2)ab|(-1,-1,-1,-1,-1)|");

  // FALSE has two forms. An empty segment still overwrites the numbers and the size with -1 and
  // leaves the text buffer alone, while a column without a segment touches nothing. For a cell
  // with text, size keeps the buffer size of 16.
  struct Case {
    int column;
    BOOL answer;
    int image, check, size;
    const char* text;
  } cases[] = {
      {0, FALSE, -1, -1, -1, "?"},  // every number absent: no cell, nothing copied
      {1, TRUE, 4, 2, 16, "ab"},
      {3, FALSE, 99, 99, 16, "?"},  // missing: the outputs stay as they were
  };
  for (const Case& c : cases) {
    ODLCCELL cell{99, 99, 99, 99, 99};
    char text[16] = "?";
    int size = 16;
    EXPECT_EQ(cells.ParseCell(c.column, &cell, text, &size), c.answer) << c.column;
    EXPECT_EQ(cell.image, c.image) << c.column;
    EXPECT_EQ(cell.check, c.check) << c.column;
    EXPECT_EQ(size, c.size) << c.column;
    EXPECT_STREQ(text, c.text) << c.column;
  }

  // A short buffer gets the start of the text, terminated.
  char two[2];
  // The size counts the terminator, so a buffer of 2 has room for one character of "ab".
  int size = 2;
  cells.ParseCell(1, nullptr, two, &size);
  EXPECT_STREQ(two, "a");

  // An empty text is a text; a null one is none.
  cells.ReplaceCell(2, ODLCCELL{}, "");
  // Each output may be null when the caller just wants to know whether the cell holds anything.
  // The length 0 written for "" is enough for TRUE, where -1 in all five places gives FALSE.
  EXPECT_TRUE(cells.ParseCell(2, nullptr, nullptr, nullptr));
  // Deleting a segment moves the later ones down, so the empty text of column 2 is now in column
  // 1. ReplaceCell does not add segments, which is why column 5 is refused below.
  EXPECT_TRUE(cells.DeleteCell(1));
  EXPECT_EQ(cells.str(), "(-1,-1,-1,-1,-1)|(-1,-1,-1,-1,0)|");
  EXPECT_FALSE(cells.ReplaceCell(5, ODLCCELL{}, "x"));
}

TEST(ODListCells, ASeparatorInsideATextEndsItAndANewSeparatorServesNewRowsOnly) {
  CODCellString old;
  old.MakeEmptyCells(2);
  // The stored length is 3 and the text is written whole, but reading stops at the first separator
  // and gives "a".
  old.ReplaceCell(0, ODLCCELL{}, "a|b");
  std::string text;
  ASSERT_TRUE(old.CellText(0, &text));
  EXPECT_EQ(text, "a");

  // The separator is one setting shared by all cell strings, taken when a string gets its empty
  // cells. A row made earlier goes on using the one it was built with.
  CODCellString::SetSeparator(';');
  CODCellString fresh;
  fresh.MakeEmptyCells(1);
  EXPECT_EQ(fresh.str(), "(-1,-1,-1,-1,-1);");
  EXPECT_EQ(old.str(), "(-1,-1,-1,-1,3)a|b|(-1,-1,-1,-1,-1)|");
  // The setting outlives this test, so it has to be put back or later tests in the same process
  // would build their rows with ';'.
  CODCellString::SetSeparator('|');
}

class ODListModel : public ListTest {};

TEST_F(ODListModel, ItemsInsertDeleteAndRenumberRowsSelectionAndCaret) {
  MakeList(0, 2);
  Fill({"a", "b", "c"});
  list_.SelectItem(2, FALSE);
  list_.SetCaret(2, -1);
  // Inserted at 1: later items move up, so do the selected item and the caret row.
  EXPECT_EQ(list_.InsertItem(1, "new"), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "new", "b", "c"}));
  EXPECT_EQ(list_.GetFirstSelected(), 3);
  EXPECT_EQ(list_.GetCaret(), 3);
  // An index past the end appends.
  EXPECT_EQ(list_.InsertItem(99, "end"), 4);

  // The user value is set so that the delete notification can be seen to carry it: the parent
  // learns from the note alone which data belonged to the row. Clearing the notes drops what the
  // steps before may have sent.
  list_.SetItemUserValue(1, 77);
  parent_.notes.clear();
  ASSERT_TRUE(list_.DeleteItem(1));
  ASSERT_EQ(parent_.notes.size(), 1u);
  EXPECT_EQ(parent_.notes[0].code, ODLCN_DELETEITEM);
  EXPECT_EQ(parent_.notes[0].item, 1);
  EXPECT_EQ(parent_.notes[0].value, 77);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "c", "end"}));
  EXPECT_EQ(list_.GetFirstSelected(), 2);
  EXPECT_EQ(list_.GetCaret(), 2);
  // Four items are left, with indexes 0 to 3, so 4 is one past the end. InsertItem takes such an
  // index as a request to append; DeleteItem refuses it.
  EXPECT_FALSE(list_.DeleteItem(4));

  parent_.notes.clear();
  EXPECT_TRUE(list_.DeleteAllItems());
  // Emptying the list sends one delete notification for each item, not one for the whole list, so
  // a parent that keeps data per item hears of all four.
  EXPECT_EQ(parent_.Codes(), std::vector<int>(4, ODLCN_DELETEITEM));
  EXPECT_EQ(list_.GetItemCount(), 0);
  EXPECT_EQ(list_.GetCaret(), CODListCtrl::kNoCaret);
  EXPECT_EQ(list_.GetFirstSelected(), -2);
}

TEST_F(ODListModel, SubItemsKeepTheirFieldsAndGetItemReportsWhatIsPresent) {
  MakeList(0, 3);
  Fill({"row"});
  ODLCITEM set;
  // Row colour and state belong to the row, although they are set here through sub-item 2, and so
  // they read back from each column. Text, image, check and text colour stay with the one cell.
  set.mask = ODLCIF_TEXT | ODLCIF_IMAGE | ODLCIF_CHECK | ODLCIF_TEXTCOLOR | ODLCIF_ROWCOLOR | ODLCIF_STATE;
  set.item = 0;
  set.subItem = 2;
  set.text = const_cast<LPSTR>("中文");
  set.image = 5;
  set.check = 1;
  set.textColor = 3;
  set.rowColor = 2;
  set.state = ODLCIS_ALTFONT | ODLCIS_SELECTED | ODLCIS_EXPANDED;  // the list's own bits are not taken
  ASSERT_TRUE(list_.SetItem(&set));

  struct Case {
    int column;
    UINT mask;
    const char* text;
  } cases[] = {
      {0, ODLCIF_TEXT | ODLCIF_ROWCOLOR | ODLCIF_STATE | ODLCIF_USERVALUE, "row"},
      {1, ODLCIF_ROWCOLOR | ODLCIF_STATE | ODLCIF_USERVALUE, ""},
      {2, ODLCIF_TEXT | ODLCIF_IMAGE | ODLCIF_CHECK | ODLCIF_TEXTCOLOR | ODLCIF_ROWCOLOR | ODLCIF_STATE | ODLCIF_USERVALUE,
       "中文"},
  };
  for (const Case& c : cases) {
    char text[32] = "junk";
    ODLCITEM get;
    // The mask goes in as a request and comes back as a report of what is present, so it can hold
    // more bits than were asked for, or lack the one that was. Column 1 has no text: the text bit
    // is gone and "junk" has become an empty string.
    get.mask = ODLCIF_TEXT;
    get.subItem = c.column;
    get.text = text;
    get.textSize = sizeof text;
    ASSERT_TRUE(list_.GetItem(&get)) << c.column;
    EXPECT_EQ(get.mask, c.mask) << c.column;
    EXPECT_STREQ(text, c.text) << c.column;
    EXPECT_EQ(get.state, static_cast<UINT>(ODLCIS_ALTFONT)) << c.column;
  }
  EXPECT_EQ(list_.GetItemImage(0, 2), 5);
  EXPECT_EQ(list_.GetItemCheck(0, 2), 1);

  ODLCITEM bad;
  bad.item = 1;
  EXPECT_FALSE(list_.GetItem(&bad));
  bad.item = 0;
  bad.subItem = 3;
  EXPECT_FALSE(list_.GetItem(&bad));
}

TEST_F(ODListModel, ANewColumnAddsAnEmptySegmentToEveryRowAndDeletingItTakesExactlyThatOne) {
  MakeList(0, 2);
  Fill({"a", "b"});
  list_.SetItemText(0, 1, "a1");
  list_.SetProperty(8, '|');
  ODLCCOLUMN column;
  column.width = 30;
  // Old column 1 becomes column 2 and takes its text "a1" with it. The new column starts hidden,
  // so its 30 counts in the total width after ShowColumn: 120 + 30 = 150. Showing it a second time
  // answers -1 instead of a position.
  ASSERT_EQ(list_.InsertColumn(1, &column), 1);
  EXPECT_EQ(list_.GetItemText(0, 2), "a1");
  EXPECT_EQ(list_.GetItemText(0, 0), "a");
  EXPECT_EQ(list_.GetItemImage(0, 1), -1);
  // The shown columns moved with their indexes.
  EXPECT_EQ(list_.GetColumnFromHeaderPosition(1), 2);
  EXPECT_FALSE(list_.IsColumnShown(1));
  EXPECT_EQ(list_.ShowColumn(1, 0), 0);
  EXPECT_EQ(list_.ShowColumn(1, 0), -1);
  EXPECT_EQ(list_.GetTotalWidth(), 150);

  list_.SetItemText(1, 1, "mid");
  // Taking out the new column undoes the shift: "a1" is column 1 again, and the header order 1, 0,
  // 2 closes up to 0, 1. The text "mid" goes with its segment and must not turn up in a
  // neighbouring cell.
  ASSERT_TRUE(list_.DeleteColumn(1));
  EXPECT_EQ(list_.GetItemText(0, 1), "a1");
  EXPECT_EQ(list_.GetItemText(1, 0), "b");
  EXPECT_EQ(list_.GetColumnCount(), 2);
  EXPECT_EQ(list_.GetTotalWidth(), 120);
  EXPECT_EQ(list_.GetColumnFromHeaderPosition(0), 0);
}

TEST_F(ODListModel, ChangingAColumnTellsTheParentWhenAskedAndDestroyingTheListDeletesItsItems) {
  MakeList(0, 2);
  Fill({"a", "b"});
  ODLCCOLUMN changed;
  changed.title = "Name";
  // The low bits of the flags carry the alignment: the 1 comes back from the header item as
  // HDF_RIGHT.
  changed.flags = ODLCCF_HEADERTITLE | 1;
  changed.width = 90;
  ASSERT_TRUE(list_.SetColumn(1, &changed, FALSE));
  EXPECT_TRUE(parent_.notes.empty());
  ASSERT_TRUE(list_.SetColumn(1, &changed, TRUE));
  ASSERT_EQ(parent_.notes.size(), 1u);
  EXPECT_EQ(parent_.notes[0].code, ODLCN_COLUMNCHANGED);
  EXPECT_EQ(parent_.notes[0].column, 1);
  EXPECT_EQ(list_.GetColumnWidth(1), 90);
  char title[16] = {};
  HDITEMA item{};
  item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
  item.pszText = title;
  item.cchTextMax = sizeof title;
  ASSERT_TRUE(list_.GetHeaderCtrl()->GetItem(1, &item));
  EXPECT_STREQ(title, "Name");
  EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
  EXPECT_EQ(item.cxy, 90);

  // The notes are cleared so that what follows comes from the destruction alone. The rows were
  // never deleted by hand, and the parent still gets one note for each.
  parent_.notes.clear();
  list_.DestroyWindow();
  EXPECT_EQ(parent_.Codes(), std::vector<int>(2, ODLCN_DELETEITEM));
}

TEST_F(ODListModel, ColumnWidthsKeepTheirLimits) {
  MakeList(0, 0);
  ODLCCOLUMN column;
  column.minWidth = 20;
  column.maxWidth = 100;
  list_.InsertColumn(0, &column);
  list_.ShowColumn(0, 0);
  // A width of -1 ends at the upper limit, not at the lower one as 5 does. The total has to follow
  // each change, since it is the sum over the shown columns; hiding the column takes it to 0.
  struct Case {
    int asked, kept;
  } cases[] = {{-1, 100}, {5, 20}, {50, 50}, {500, 100}};
  for (const Case& c : cases) {
    list_.SetColumnWidth(0, c.asked);
    EXPECT_EQ(list_.GetColumnWidth(0), c.kept) << c.asked;
    EXPECT_EQ(list_.GetTotalWidth(), c.kept) << c.asked;
  }
  EXPECT_TRUE(list_.HideColumn(0));
  EXPECT_EQ(list_.GetTotalWidth(), 0);
}

TEST_F(ODListModel, AListMadeByCreateOrTakenOverIsMarkedAndGetsItsHeader) {
  MakeList(ODLCS_HGRID, 1);
  HWND made = list_.m_hWnd;
  EXPECT_EQ(::GetPropA(made, "ODListCtrl"), reinterpret_cast<HANDLE>(0x1009));
  EXPECT_EQ(::GetPropA(made, "ODCtrl"), reinterpret_cast<HANDLE>(0x1000));
  EXPECT_EQ(list_.GetStyle() & 0xFFFF, static_cast<DWORD>(ODLCS_HGRID));
  EXPECT_TRUE(::IsChild(made, list_.GetHeaderCtrl()->m_hWnd));

  // This window is made by the system call and not by Create, so SubclassWindow itself has to set
  // the marks, build the header and take the style from the existing window.
  HWND plain = ::CreateWindowExA(0, "ODListCtrl", "", WS_CHILD | ODLCS_TREESORT, 0, 0, 50, 50, parent_.m_hWnd, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  CODListCtrl taken;
  ASSERT_TRUE(taken.SubclassWindow(plain));
  EXPECT_EQ(::GetPropA(plain, "ODListCtrl"), reinterpret_cast<HANDLE>(0x1009));
  EXPECT_TRUE(::IsChild(plain, taken.GetHeaderCtrl()->m_hWnd));
  EXPECT_EQ(taken.InsertItem("x"), -2);  // its style was taken: a tree-sorted list
  EXPECT_TRUE(taken.GetHeaderCtrl()->GetBufferedPaint());
  taken.DestroyWindow();

  // Taken over with the style that leaves header clicks alone, its header draws unbuffered.
  HWND still = ::CreateWindowExA(0, "ODListCtrl", "", WS_CHILD | ODLCS_NOSORTHEADER, 0, 0, 50, 50, parent_.m_hWnd,
                                 nullptr, nullptr, nullptr);
  CODListCtrl quiet;
  ASSERT_TRUE(quiet.SubclassWindow(still));
  EXPECT_FALSE(quiet.GetHeaderCtrl()->GetBufferedPaint());
  quiet.DestroyWindow();
}

TEST_F(ODListModel, InsertingIsRefusedInVirtualAndTreeSortedLists) {
  // Neither kind accepts a plain insert: a virtual list gets its rows from the parent through
  // SetItemCount, and both answer -2, which cannot be mistaken for an index.
  for (DWORD style : {static_cast<DWORD>(ODLCS_VIRTUAL), static_cast<DWORD>(ODLCS_TREESORT)}) {
    CODListCtrl list;
    RECT rect{0, 0, 100, 100};
    ASSERT_TRUE(list.Create(WS_CHILD | style, rect, &parent_, 1));
    EXPECT_EQ(list.InsertItem("x"), -2) << style;
    list.DestroyWindow();
  }
}

TEST_F(ODListModel, NotificationsReachTheParentOnlyWhenTheirMaskBitIsSet) {
  MakeList(0, 1);
  Fill({"a", "b", "c"});
  // Bit 3 of the mask lets the question before a change through and bit 4 the report after it.
  // With ~(1u << 3) the selection still changes and just ODLCN_SELCHANGED arrives.
  struct Case {
    UINT mask;
    std::vector<int> codes;
  } cases[] = {
      {0xFFFFFFFF, {ODLCN_SELCHANGING, ODLCN_SELCHANGED}},
      {~(1u << 3), {ODLCN_SELCHANGED}},
      {~(1u << 4), {ODLCN_SELCHANGING}},
      {0, {}},
  };
  for (const Case& c : cases) {
    // Row 1 must be unselected at the start of each round, or selecting it would change nothing
    // and send nothing. The notes are cleared after that, so those of the clearing itself do not
    // count.
    list_.ClearSelection();
    list_.SetProperty(6, static_cast<LPARAM>(c.mask));
    parent_.notes.clear();
    list_.SelectRange(1, 1, TRUE, FALSE, FALSE, TRUE);
    EXPECT_EQ(parent_.Codes(), c.codes) << std::hex << c.mask;
  }
  // With the veto's bit clear a parent answering 1 cannot keep a row from changing.
  parent_.answer = [](NMHDR*) -> LRESULT { return 1; };
  list_.ClearSelection();
  list_.SetProperty(6, static_cast<LPARAM>(~(1u << 3)));
  list_.SelectRange(0, 0, TRUE, FALSE, FALSE, TRUE);
  EXPECT_EQ(list_.GetFirstSelected(), 0);
  // With all bits set the question reaches the parent again, and its answer of 1 keeps row 2
  // unselected; no selected row follows row 0.
  list_.SetProperty(6, static_cast<LPARAM>(0xFFFFFFFF));
  list_.SelectRange(2, 2, TRUE, TRUE, FALSE, TRUE);
  EXPECT_EQ(list_.GetNextSelected(0), -2);
}

TEST_F(ODListModel, PropertiesRefuseUnknownCodesAndValues) {
  MakeList(0, 1);
  struct Case {
    int code;
    LPARAM value;
    BOOL answer;
  } cases[] = {{0, 1, FALSE}, {16, 1, FALSE}, {4, 3, FALSE}, {4, 0, TRUE}, {11, 3, FALSE}, {11, 1, TRUE}, {1, 4, TRUE}};
  for (const Case& c : cases) EXPECT_EQ(list_.SetProperty(c.code, c.value), c.answer) << c.code << " " << c.value;
  EXPECT_EQ(list_.GetColor(9), static_cast<COLORREF>(-1));
  // SetColor hands back the colour in use before, which is the system's window text colour as long
  // as none has been set.
  EXPECT_EQ(list_.SetColor(4, 0x123456), ::GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(list_.GetColor(4), 0x123456u);
  // An index past the end appends, so 0xFF lands at 0. Inserting 0xEE at 0 pushes it to 1, and
  // deleting 0 brings it back: a palette index is a position and shifts with each such change.
  EXPECT_EQ(list_.InsertPaletteColor(99, 0xFF), 0);
  EXPECT_EQ(list_.InsertPaletteColor(0, 0xEE), 0);
  EXPECT_EQ(list_.GetPaletteColor(1), 0xFFu);
  EXPECT_TRUE(list_.DeletePaletteColor(0));
  EXPECT_EQ(list_.GetPaletteColor(0), 0xFFu);
}

TEST_F(ODListModel, ImageListsGiveTheirImageSizeAndRaiseTheRows) {
  MakeList(0, 1);
  const int before = list_.GetRowHeight();
  CImageList cells, checks, empty;
  ASSERT_TRUE(cells.Create(16, 20, ILC_COLOR32, 2, 2));
  ASSERT_TRUE(checks.Create(12, 12, ILC_COLOR32, 2, 2));
  ASSERT_TRUE(empty.Create(8, 8, ILC_COLOR32, 0, 2));
  // One pixel buffer serves both bitmaps: 320 values cover the 16 by 20 picture and more than the
  // 144 of the 12 by 12 box. The lists need a picture each, because one without images is refused.
  std::vector<DWORD> pixels(16 * 20, 0x00FF0000);
  HBITMAP picture = ::CreateBitmap(16, 20, 1, 32, pixels.data());
  ASSERT_GE(cells.Add(CBitmap::FromHandle(picture), static_cast<CBitmap*>(nullptr)), 0);
  HBITMAP box = ::CreateBitmap(12, 12, 1, 32, pixels.data());
  ASSERT_GE(checks.Add(CBitmap::FromHandle(box), static_cast<CBitmap*>(nullptr)), 0);
  EXPECT_TRUE(list_.SetImageLists(&cells, &checks));
  // The taller image list decides: 20 pixels plus 1 gives 21, and the 12 of the checks does not
  // matter. Rows already higher than that keep their height.
  EXPECT_EQ(list_.GetRowHeight(), std::max(before, 21));
  EXPECT_EQ(list_.GetHeaderCtrl()->SendMessage(HDM_GETIMAGELIST), reinterpret_cast<LRESULT>(cells.GetSafeHandle()));
  EXPECT_FALSE(list_.SetImageLists(&empty, nullptr));
  ::DeleteObject(picture);
  ::DeleteObject(box);
}

// A slot is the id modulo 128, always from 0 to 127. C++'s % keeps the sign, so -5 % 128 is -5 and
// would index before the cache; the slot wanted is 123.
TEST(ODListCache, NegativeIdsTakeTheirMathematicalSlot) {
  struct Case {
    int id, slot;
  } cases[] = {{0, 0}, {127, 127}, {128, 0}, {-1, 127}, {-5, 123}, {123, 123}, {-128, 0}, {-129, 127}};
  for (const Case& c : cases) EXPECT_EQ(CODListCtrl::CacheSlot(c.id), c.slot) << c.id;
}

TEST_F(ODListModel, AVirtualListAsksItsParentOnceAndKeepsTheAnswerInTheCache) {
  MakeList(ODLCS_VIRTUAL, 2);
  int asked = 0;
  parent_.answer = [&asked](NMHDR* header) -> LRESULT {
    if (static_cast<int>(header->code) != ODLCN_GETITEM) return 0;
    auto* request = reinterpret_cast<NM_ODLCGETITEM*>(header);
    ++asked;
    std::snprintf(request->item.text, static_cast<size_t>(request->item.textSize), "%d.%d", request->item.item,
                  request->item.subItem);
    // The mask says which of the filled fields count. The image is set to 9 for both columns, but
    // without its bit in column 0 GetItemImage answers -1 there.
    request->item.mask = ODLCIF_TEXT | (request->item.subItem == 1 ? UINT{ODLCIF_IMAGE} : 0u);
    request->item.image = 9;
    return 0;
  };
  EXPECT_TRUE(list_.SetItemCount(500));
  EXPECT_EQ(list_.GetItemCount(), 500);
  EXPECT_EQ(list_.GetItemText(-5 + 128, 1), "123.1");
  const int first = asked;
  // Column 0 of item 123 was not read by name before, yet it costs no new request: by now the
  // cache holds the row's cells for both columns. Item 251 is 123 + 128 and takes over the same
  // slot.
  EXPECT_EQ(list_.GetItemImage(123, 1), 9);
  EXPECT_EQ(list_.GetItemImage(123, 0), -1);
  EXPECT_EQ(asked, first);  // from the cache
  EXPECT_EQ(list_.GetItemText(251, 0), "251.0");  // the same slot: asked again
  EXPECT_GT(asked, first);
  EXPECT_FALSE(list_.SetItemText(3, 0, "no"));
  EXPECT_FALSE(list_.DeleteAllItems());

  // Both lie beyond the new count of 300 and are treated differently: the selected item is
  // dropped, while the caret moves to the last row, 299.
  list_.SelectItem(400, FALSE);
  list_.SetCaret(450, -1);
  list_.SetItemCount(300);
  EXPECT_EQ(list_.GetFirstSelected(), -2);
  EXPECT_EQ(list_.GetCaret(), 299);
}

TEST_F(ODListModel, ItemTextMessagesOfTheCommonListReadAndWriteCells) {
  MakeList(0, 2);
  Fill({"alpha"});
  char buffer[4];
  LVITEMA lv{};
  lv.iSubItem = 0;
  lv.pszText = buffer;
  lv.cchTextMax = sizeof buffer;
  // The answer is the number of characters copied without the terminator, so a buffer of 4 gives 3
  // of the 5 in "alpha".
  EXPECT_EQ(list_.SendMessage(LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&lv)), 3);
  EXPECT_STREQ(buffer, "alp");
  lv.iSubItem = 1;
  lv.pszText = const_cast<LPSTR>("beta");
  EXPECT_TRUE(list_.SendMessage(LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&lv)));
  EXPECT_EQ(list_.GetItemText(0, 1), "beta");
  lv.iSubItem = -1;
  EXPECT_EQ(list_.SendMessage(LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&lv)), 0);
}

}  // namespace
