// Layout files: building, writing, checking and loading the own view of a layout.
#include "layout_file.h"

#include <cstring>
#include <string>

#include "registry_keys.h"
#include "registry_values.h"
#include "resource_ids.h"

namespace {


// The own arm's points in the own view that are not camps: the 25 places of an army.
bool IsArmPlace(int row, int column) {
  if (row < 11 || row > 16 || column < 6 || column > 10) return false;
  if (row == 12 || row == 14) return column == 6 || column == 8 || column == 10;
  if (row == 13) return column != 8;
  return true;
}

// Reads the first bytes of a file, at most one layout file's worth; false when it cannot be opened.
bool ReadFileStart(LPCSTR path, BYTE* buffer, DWORD capacity, DWORD* got) {
  *got = 0;
  if (!path || !*path) return false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD read = 0;
  while (*got < capacity && ReadFile(file, buffer + *got, capacity - *got, &read, nullptr) && read)
    *got += read;
  CloseHandle(file);
  return true;
}

LayoutRead ReadLayoutCells(LPCSTR path, LONG (&cells)[kBoardCells]) {
  TW_LAYOUT_FILE file;
  DWORD got = 0;
  if (!ReadFileStart(path, reinterpret_cast<BYTE*>(&file), sizeof file, &got))
    return LayoutRead::kNotOpened;
  return ParseLayoutFile(reinterpret_cast<const BYTE*>(&file), got, cells);
}

// A piece code a layout may hold. Anything else (a visit mark, another seat's value, a covered
// piece) would stand on the board as a piece of the own seat and go out as the layout.
bool IsLayoutCode(LONG v) { return v >= 1 && v <= kPieceBomb; }

}  // namespace

UINT LayoutReadMessage(LayoutRead result) {
  switch (result) {
    case LayoutRead::kNotLayout: return IDS_GAME_NOT_LAYOUT_FILE;
    case LayoutRead::kWrongVersion: return IDS_GAME_LAYOUT_VERSION;
    default: return 0;
  }
}

LayoutRead ParseLayoutFile(const BYTE* data, size_t size, LONG (&cells)[kBoardCells]) {
  TW_LAYOUT_FILE file;
  if (!data || size < sizeof file.Head) return LayoutRead::kNotLayout;
  std::memcpy(&file.Head, data, sizeof file.Head);
  if (file.Head.Mark[0] != 'T' || file.Head.Mark[1] != 'W' || file.Head.Kind != kLayoutKind)
    return LayoutRead::kNotLayout;
  if (file.Head.Year != kFileYear || file.Head.Version != kLayoutVersion)
    return LayoutRead::kWrongVersion;
  if (size < offsetof(TW_LAYOUT_FILE, Cells)) return LayoutRead::kWrongSize;
  std::memcpy(&file.Rows, data + offsetof(TW_LAYOUT_FILE, Rows), 8);
  if (file.Rows != kBoardSize || file.Columns != kBoardSize) return LayoutRead::kWrongSize;
  if (size < sizeof file) return LayoutRead::kShort;
  std::memcpy(cells, data + offsetof(TW_LAYOUT_FILE, Cells), sizeof cells);
  return LayoutRead::kLoaded;
}

void BuildLayoutFile(const CBoard& board, int seat, LPCSTR secondName, LPCSTR name,
                     TW_LAYOUT_FILE* file) {
  const std::string text =
      std::string("by ") + (secondName ? secondName : "") + "[" + (name ? name : "") + "]";
  FillFileHead(&file->Head, kLayoutKind, kLayoutVersion, text.c_str());
  file->Rows = kBoardSize;
  file->Columns = kBoardSize;
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c) {
      const BoardPoint p = OwnViewToBoard(seat, r, c);
      const LONG v = board.GetBoardCell(p.y, p.x);
      const bool own = v > seat * 100 && v < seat * 100 + 100;
      file->Cells[r * kBoardSize + c] = own ? v - seat * 100 : 0;
    }
}

BOOL SaveLayoutFile(LPCSTR path, const CBoard& board, int seat, LPCSTR secondName, LPCSTR name) {
  if (!path || !*path) return FALSE;
  TW_LAYOUT_FILE file;
  BuildLayoutFile(board, seat, secondName, name, &file);
  HANDLE out = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (out == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  const BOOL ok = WriteFile(out, &file, sizeof file, &written, nullptr) && written == sizeof file;
  return CloseHandle(out) && ok;
}

std::string AutoSaveLayout(const CBoard& board, LPCSTR secondName, LPCSTR name) {
  char folder[1024] = "";
  DWORD size = sizeof folder - 1;
  if (!ReadTWRegistryValue(kGameKey, "Path", reinterpret_cast<BYTE*>(folder), &size, nullptr))
    folder[0] = '\0';
  folder[sizeof folder - 1] = '\0';
  // Without a folder the file goes to the current folder, not to the root.
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += kAutoSaveLayoutName;
  SaveLayoutFile(path.c_str(), board, board.OwnSeat(), secondName, name);
  WriteTWRegistryValue(kSettingsKey, "Arrayfile", REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>(path.size()));
  return path;
}

BOOL TakeArmLayout(CBoard& board, const LONG (&cells)[kBoardCells]) {
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c) {
      const LONG v = cells[r * kBoardSize + c];
      if (IsArmPlace(r, c) && v != 0 && !IsLayoutCode(v)) return FALSE;
    }
  for (int r = 11; r <= 16; ++r)
    for (int c = 6; c <= 10; ++c)
      if (IsArmPlace(r, c)) board.SetBoardCell(r, c, cells[r * kBoardSize + c]);
  return TRUE;
}

void PlaceLayout(CBoard& board, const LONG (&cells)[kBoardCells]) {
  const int seat = board.OwnSeat();
  if (board.TableState() == kTablePlaying)
    board.ClearSeat(seat);
  else
    board.ClearCells();
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c) {
      const LONG v = cells[r * kBoardSize + c];
      const BoardPoint p = OwnViewToBoard(seat, r, c);
      // A piece can only stand on a point: the corners and the centre's railways hold none.
      const LONG type = board.PointType(p.x, p.y);
      if (!IsLayoutCode(v) || type < kHeadquarters || type > kStation) continue;
      board.SetBoardCell(p.y, p.x, v + seat * 100);
    }
}

BOOL LoadLayoutFile(CBoard& board, LPCSTR path) {
  LONG cells[kBoardCells];
  return ReadLayoutCells(path, cells) == LayoutRead::kLoaded && TakeArmLayout(board, cells);
}

LayoutRead LoadLayoutFromPath(CBoard& board, LPCSTR path) {
  LONG cells[kBoardCells];
  const LayoutRead result = ReadLayoutCells(path, cells);
  if (result == LayoutRead::kLoaded) PlaceLayout(board, cells);
  return result;
}
