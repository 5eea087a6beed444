// Layout files: written and read back byte for byte, turned between seats, hostile files refused,
// and the automatic layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board.h"
#include "file_head.h"
#include "layout_file.h"
#include "registry_values.h"
#include "test_env.h"
#include "windows.h"

namespace {

using tarvo::test::MakeTempDir;
using tarvo::test::ReadFile;

// A board with a store, in table state 2 at the given seat, holding the default layout in its arm.
struct SeatBoard : CBoard {
  // The state and seat are set first, because the turn at the end moves the layout to the arm of
  // that seat. No file has the given name, so the store falls back to the default layout. A board
  // that is not in play keeps it unturned.
  explicit SeatBoard(int seat, LONG state = kTablePlaying) {
    SetTableState(state);
    SetOwnSeat(seat);
    EXPECT_TRUE(RebuildCellStore("missing.kxs"));
    if (state == kTablePlaying) TurnOwnLayoutToArm();
  }
};

// The layout functions take Windows paths, while the test helpers read and write host paths.
std::string WinPath(const std::string& host) { return tarvo::path::FromHost(host); }

// Low byte first: 1001 is 0x03E9 and gives the bytes E9 03.
std::string Le16(int v) { return std::string{char(v & 0xFF), char(v >> 8 & 0xFF)}; }
// The parameter is unsigned so that a negative cell keeps its bit pattern: -5 becomes 0xFFFFFFFB
// and is written FB FF FF FF.
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// The bytes of a layout file with these cells and head words.
std::string LayoutBytes(const LONG (&cells)[kBoardCells], int kind = 1001, int year = 1998,
                        int version = 708, uint32_t rows = 17, uint32_t columns = 17) {
  // The head is spelled out by hand, so the tests do not lean on the program's own structure. It
  // takes 8 bytes up to the version, 26 of time, a 2-byte word, 64 of text and 8 of dimensions,
  // 108 in all. With 289 cells of 4 bytes the file has 1264.
  std::string b = "TW" + Le16(kind) + Le16(year) + Le16(version);
  b += std::string("Sat Mar 14 10:00:00 2026\n", 25) + '\0';  // the time text
  b += Le16(0) + std::string("by test[me]") + std::string(64 - 11, '\0');
  // The dimensions are only what the head claims. All 289 cells follow whatever they say, so a
  // wrong size is the sole fault of such a file.
  b += Le32(rows) + Le32(columns);
  for (LONG v : cells) b += Le32(static_cast<uint32_t>(v));
  return b;
}

// The default layout's cells in the own view.
void DefaultCells(LONG (&cells)[kBoardCells]) {
  // Cells run row by row: index 197 is row 11, column 10, which the comments here write as (10,
  // 11).
  CBoard board;
  EXPECT_TRUE(board.RebuildCellStore());
  board.PlaceDefaultLayout();
  for (int i = 0; i < kBoardCells; ++i) cells[i] = board.GetBoardCell(i / 17, i % 17);
}

TEST(LayoutFile, WrittenBytesAreTheFormat) {
  SeatBoard board(2);
  const std::string host = MakeTempDir("layout-golden") + "/seat2.kxs";
  ASSERT_TRUE(SaveLayoutFile(WinPath(host).c_str(), board, 2, "second", "name"));
  const std::string bytes = ReadFile(host);
  // This must stop the test on a short file, since the cuts at byte 108 below rely on the length.
  ASSERT_EQ(bytes.size(), 1264u);

  CHAR time[26];
  LocalTimeText(time);
  std::string expected = "TW" + Le16(1001) + Le16(1998) + Le16(708) + std::string(time, 26) +
                         Le16(0) + "by second[name]" + std::string(64 - 15, '\0') + Le32(17) +
                         Le32(17);
  // The first 108 bytes are the head with both dimensions; the cells start right after them.
  EXPECT_EQ(bytes.substr(0, 108), expected);
  EXPECT_EQ(std::strlen(time), 24u + 1);  // "Sat Mar 14 10:00:00 2026\n"
  EXPECT_EQ(time[24], '\n');
  // Seat 2's pieces are written in the own view, where the default layout stands.
  LONG cells[kBoardCells];
  DefaultCells(cells);
  std::string body;
  for (LONG v : cells) body += Le32(static_cast<uint32_t>(v));
  EXPECT_EQ(bytes.substr(108), body);
}

// A file holds the layout in the saver's own view, so it fits a player at another seat: the load
// turns it to the loader's arm and gives the pieces that seat's codes.
TEST(LayoutFile, ASeatTwoLayoutLoadsIntoSeatOnesArm) {
  SeatBoard saver(2);
  const std::string path = WinPath(MakeTempDir("layout-seats") + "/l.kxs");
  ASSERT_TRUE(SaveLayoutFile(path.c_str(), saver, 2, "", ""));

  CBoard board;
  board.SetTableState(kTablePlaying);
  board.SetOwnSeat(1);
  ASSERT_TRUE(board.RebuildCellStore("missing.kxs"));
  // The rebuild has already put the default layout on the board. Without clearing it, the
  // comparison could pass even if the load placed nothing.
  board.ClearCells();
  board.SetBoardCell(8, 14, 305);  // another seat's piece stays
  board.SetBoardCell(8, 1, 107);   // the own pieces are replaced
  ASSERT_EQ(LoadLayoutFromPath(board, path.c_str()), LayoutRead::kLoaded);

  // Code 107 is piece 7 of seat 1 and must be gone, while 305 belongs to seat 3 and must remain,
  // so only the latter is added to the expected board.
  SeatBoard expected(1);
  expected.SetBoardCell(8, 14, 305);
  EXPECT_EQ(board.ToText(), expected.ToText());
}

// The bytes do not depend on the seat: what seat 3 saves, seat 0 loads into its own arm and saves
// again unchanged. Both saves pass the same names, because the head is compared too.
TEST(LayoutFile, SavedLoadedAndSavedAgainIsByteForByte) {
  SeatBoard board(3);
  const std::string dir = MakeTempDir("layout-roundtrip");
  ASSERT_TRUE(SaveLayoutFile(WinPath(dir + "/a.kxs").c_str(), board, 3, "s", "n"));
  SeatBoard other(0);
  ASSERT_EQ(LoadLayoutFromPath(other, WinPath(dir + "/a.kxs").c_str()), LayoutRead::kLoaded);
  ASSERT_TRUE(SaveLayoutFile(WinPath(dir + "/b.kxs").c_str(), other, 0, "s", "n"));
  EXPECT_EQ(ReadFile(dir + "/a.kxs"), ReadFile(dir + "/b.kxs"));
}

TEST(LayoutFile, TheHeadTextIsCutWithoutSplittingACharacter) {
  TW_FILE_HEAD head;
  const std::string wide = "\xD6\xD0\xCE\xC4";  // two double-byte characters
  // 61 bytes and two characters: the first fits the 63 bytes before the NUL, the second not.
  FillFileHead(&head, kLayoutKind, kLayoutVersion, ("by " + std::string(58, 'x') + wide).c_str());
  EXPECT_EQ(std::string(head.Text), "by " + std::string(58, 'x') + "\xD6\xD0");
  // 62 bytes: the first character would need bytes 62 and 63.
  FillFileHead(&head, kLayoutKind, kLayoutVersion, ("by " + std::string(59, 'x') + wide).c_str());
  EXPECT_EQ(std::string(head.Text), "by " + std::string(59, 'x'));
  EXPECT_EQ(head.Text[63], '\0');
  // The same head is filled again after a longer text, so the zeros checked up to byte 63 show
  // that nothing of the old text is left behind.
  FillFileHead(&head, kLayoutKind, kLayoutVersion, "by short");
  EXPECT_EQ(std::string(head.Text, 9), std::string("by short\0", 9));
  EXPECT_EQ(std::string(head.Text + 8, 56), std::string(56, '\0'));
}

struct HostileCase {
  const char* name;
  std::string bytes;
  LayoutRead result;
  UINT message;
};

std::vector<HostileCase> HostileCases() {
  LONG cells[kBoardCells];
  DefaultCells(cells);
  const std::string good = LayoutBytes(cells);
  // The history head differs in both kind and version and still counts as no layout, so the kind
  // decides before the version. Both huge dimensions multiply to 1 in 32 bits, so a check of the
  // product alone would miss them. The cut at 104 keeps the rows but loses the columns, 108 keeps
  // no cell, and 50 ends inside the head's text.
  return {
      {"a history file's head", LayoutBytes(cells, 1002, 1998, 710), LayoutRead::kNotLayout, IDS_GAME_NOT_LAYOUT_FILE},
      {"another mark", "TX" + good.substr(2), LayoutRead::kNotLayout, IDS_GAME_NOT_LAYOUT_FILE},
      {"another version", LayoutBytes(cells, 1001, 1998, 709), LayoutRead::kWrongVersion, IDS_GAME_LAYOUT_VERSION},
      {"another year", LayoutBytes(cells, 1001, 1999, 708), LayoutRead::kWrongVersion, IDS_GAME_LAYOUT_VERSION},
      {"17 x 18 cells", LayoutBytes(cells, 1001, 1998, 708, 17, 18), LayoutRead::kWrongSize, 0},
      {"huge dimensions", LayoutBytes(cells, 1001, 1998, 708, 0xFFFFFFFF, 0xFFFFFFFF),
       LayoutRead::kWrongSize, 0},
      {"no dimensions", good.substr(0, 104), LayoutRead::kWrongSize, 0},
      {"one cell byte short", good.substr(0, 1263), LayoutRead::kShort, 0},
      {"only the head", good.substr(0, 108), LayoutRead::kShort, 0},
      {"a cut head", good.substr(0, 50), LayoutRead::kNotLayout, IDS_GAME_NOT_LAYOUT_FILE},
      {"an empty file", "", LayoutRead::kNotLayout, IDS_GAME_NOT_LAYOUT_FILE},
  };
}

TEST(LayoutFile, HostileFilesAreRefusedAndLeaveTheBoard) {
  const std::string dir = MakeTempDir("layout-hostile");
  for (const HostileCase& c : HostileCases()) {
    const std::string path = WinPath(tarvo::test::WriteFile(dir + "/f.kxs", c.bytes));
    // Each case gets a fresh board, so one file's effect cannot carry over into the next case.
    SeatBoard board(1);
    // A piece of seat 2 stands beside the own layout, so the comparison covers other seats' pieces
    // as well as the own ones.
    board.SetBoardCell(0, 8, 205);
    const std::string before = board.ToText();
    const LayoutRead result = LoadLayoutFromPath(board, path.c_str());
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(LayoutReadMessage(result), c.message) << c.name;
    EXPECT_FALSE(LoadLayoutFile(board, path.c_str())) << c.name;
    // Compared after both ways of loading, so neither may have changed a cell before refusing the
    // file.
    EXPECT_EQ(board.ToText(), before) << c.name;
  }
  SeatBoard board(0);
  EXPECT_EQ(LoadLayoutFromPath(board, WinPath(dir + "/missing.kxs").c_str()),
            LayoutRead::kNotOpened);
  EXPECT_EQ(LayoutReadMessage(LayoutRead::kNotOpened), 0u);
  EXPECT_FALSE(LoadLayoutFile(board, nullptr));
  EXPECT_FALSE(LoadLayoutFile(board, ""));
}

// Cells that are no piece code, or not on a point, are never placed as own pieces; the
// automatic load refuses codes it cannot take.
TEST(LayoutFile, CellsThatAreNoPieceCodeAreNotPlaced) {
  LONG cells[kBoardCells] = {};
  cells[11 * 17 + 6] = 1000;  // a visit mark
  cells[11 * 17 + 7] = -5;
  cells[11 * 17 + 8] = 305;  // another seat's piece
  cells[11 * 17 + 9] = 13;   // a covered piece
  cells[11 * 17 + 10] = 7;
  cells[0] = 5;            // (0, 0) is no point
  cells[7 * 17 + 7] = 5;   // nor is (7, 7)
  cells[6 * 17 + 7] = 5;   // nor the railway passed through at (7, 6)
  const std::string path = WinPath(
      tarvo::test::WriteFile(MakeTempDir("layout-codes") + "/c.kxs", LayoutBytes(cells)));
  SeatBoard board(0);
  const std::string before = board.ToText();
  // The automatic load runs first because it refuses the file as a whole and leaves the default
  // layout for the next check.
  EXPECT_FALSE(LoadLayoutFile(board, path.c_str()));
  EXPECT_EQ(board.ToText(), before);
  // The chosen file counts as loaded although seven of its eight filled cells are skipped. The old
  // layout is taken off all the same, so piece 7 stands alone.
  ASSERT_EQ(LoadLayoutFromPath(board, path.c_str()), LayoutRead::kLoaded);
  EXPECT_EQ(board.ToText(), "7@10,11");
}

// The automatic load takes the 25 places of the arm; a chosen file places every piece it holds.
TEST(LayoutFile, TheAutomaticLoadTakesOnlyTheArmsPlaces) {
  LONG cells[kBoardCells];
  DefaultCells(cells);
  cells[5 * 17 + 8] = 3;    // (8, 5), outside the arm
  cells[12 * 17 + 7] = 4;   // (7, 12), a camp
  const std::string path = WinPath(
      tarvo::test::WriteFile(MakeTempDir("layout-arm") + "/c.kxs", LayoutBytes(cells)));

  CBoard board;
  ASSERT_TRUE(board.RebuildCellStore());
  // The two extra pieces do not make the load fail; they are passed over, and the board equals the
  // plain default layout.
  ASSERT_TRUE(LoadLayoutFile(board, path.c_str()));
  CBoard expected;
  ASSERT_TRUE(expected.RebuildCellStore());
  expected.PlaceDefaultLayout();
  EXPECT_EQ(board.ToText(), expected.ToText());

  SeatBoard chosen(2);
  ASSERT_EQ(LoadLayoutFromPath(chosen, path.c_str()), LayoutRead::kLoaded);
  // Seat 2 sees the board turned by half, so (x, y) goes to (16 - x, 16 - y): (8, 5) becomes (8,
  // 11), read as row 11, column 8. Piece 3 becomes 203.
  EXPECT_EQ(chosen.GetBoardCell(11, 8), 203);  // (8, 5) turned for seat 2
  EXPECT_EQ(chosen.GetBoardCell(4, 9), 204);   // the camp (7, 12) turned
}

// In play another seat's piece survives a load, but for a watcher 205 must go too. The saver sits
// at seat 0, whose arm is where the own view has it, so the two boards can be compared directly.
TEST(LayoutFile, WatchingALoadClearsTheWholeBoard) {
  SeatBoard saver(0);
  const std::string path = WinPath(MakeTempDir("layout-watch") + "/w.kxs");
  ASSERT_TRUE(SaveLayoutFile(path.c_str(), saver, 0, "", ""));
  SeatBoard board(0, kTableWatching);
  board.SetBoardCell(0, 8, 205);
  ASSERT_EQ(LoadLayoutFromPath(board, path.c_str()), LayoutRead::kLoaded);
  EXPECT_EQ(board.ToText(), saver.ToText());
}

std::string RegistryText(const char* subKey, const char* name) {
  char value[1024] = "";
  // One byte less than the buffer is offered, so the text stays terminated even when the value
  // fills it.
  DWORD size = sizeof value - 1;
  ReadTWRegistryValue(subKey, name, reinterpret_cast<BYTE*>(value), &size, nullptr);
  return value;
}

void SetInstallPath(const std::string& winPath) {
  // The length of a text value in the registry includes its terminating NUL, hence the extra byte.
  WriteTWRegistryValue("Game\\Tarvo", "Path", REG_SZ,
                       reinterpret_cast<const BYTE*>(winPath.c_str()),
                       static_cast<DWORD>(winPath.size() + 1));
}

TEST(AutoSaveLayout, SavesInTheInstallFolderAndLoadsAtTheNextGame) {
  const std::string dir = MakeTempDir("layout-install");
  SetInstallPath(WinPath(dir));
  SeatBoard board(2);
  const LONG a = board.GetBoardCell(5, 6), b = board.GetBoardCell(5, 7);  // swap two pieces
  // The swap makes the layout differ from the default one. Otherwise the board rebuilt below would
  // match even if the saved file were never read.
  board.SetBoardCell(5, 6, b);
  board.SetBoardCell(5, 7, a);

  const std::string path = AutoSaveLayout(board, "s", "n");
  EXPECT_EQ(path, WinPath(dir) + "\\autosaveBZ.kxs");
  EXPECT_EQ(RegistryText("Game\\Tarvo\\Settings", "Arrayfile"), path);
  EXPECT_EQ(ReadFile(dir + "/autosaveBZ.kxs").size(), 1264u);

  // The same steps as in SeatBoard, but with a file that exists: it is read in the own view, then
  // turned to seat 2's arm.
  CBoard next;
  next.SetTableState(kTablePlaying);
  next.SetOwnSeat(2);
  ASSERT_TRUE(next.RebuildCellStore(path.c_str()));
  next.TurnOwnLayoutToArm();
  EXPECT_EQ(next.ToText(), board.ToText());
}

TEST(AutoSaveLayout, WithoutAnInstallFolderItGoesToTheCurrentFolder) {
  SetInstallPath("");
  const std::string dir = MakeTempDir("layout-current");
  char previous[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(sizeof previous, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(WinPath(dir).c_str()));
  SeatBoard board(0);
  EXPECT_EQ(AutoSaveLayout(board, "", ""), "autosaveBZ.kxs");
  // The current folder belongs to the whole process, so it is put back for the tests that follow.
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(ReadFile(dir + "/autosaveBZ.kxs").size(), 1264u);
}

TEST(AutoSaveLayout, AFileThatCannotBeCreatedStillRecordsItsPath) {
  const std::string missing = WinPath(MakeTempDir("layout-nofolder")) + "\\gone";
  SetInstallPath(missing);
  SeatBoard board(0);
  // The save does not create the absent folder, so the automatic save below fails to write as well
  // and yet returns and records its path.
  EXPECT_FALSE(SaveLayoutFile((missing + "\\x.kxs").c_str(), board, 0, "", ""));
  const std::string path = AutoSaveLayout(board, "", "");
  EXPECT_EQ(path, missing + "\\autosaveBZ.kxs");
  EXPECT_EQ(RegistryText("Game\\Tarvo\\Settings", "Arrayfile"), path);
}

}  // namespace
