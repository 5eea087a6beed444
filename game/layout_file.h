// Layout files (.kxs): a player's 25 pieces in the own view, written and read back, and the
// layout saved automatically at every start.
#pragma once

#include <cstddef>
#include <string>

#include "board.h"
#include "file_head.h"
#include "resource_ids.h"
#include "windows.h"

// A layout file, 1264 bytes, little-endian:
//   0 head (Kind 1001, Version 708, Text "by <second name>[<name>]") | 100 Rows u32 (17) |
//   104 Columns u32 (17) | 108 289 signed cells, row-major, in the own view (codes 1 to 12 at
//   rows 11 to 16, columns 6 to 10; every other cell 0)
struct TW_LAYOUT_FILE {
  TW_FILE_HEAD Head;
  DWORD Rows;
  DWORD Columns;
  LONG Cells[kBoardCells];
};
static_assert(sizeof(TW_LAYOUT_FILE) == 1264);
static_assert(offsetof(TW_LAYOUT_FILE, Rows) == 100 && offsetof(TW_LAYOUT_FILE, Cells) == 108);

// The name of the automatically saved layout in the install folder.
inline constexpr char kAutoSaveLayoutName[] = "autosaveBZ.kxs";

/// Why reading a layout file stopped.
enum class LayoutRead {
  kLoaded,
  kNotOpened,     // the file cannot be opened: no message
  kNotLayout,     // too short for its head, mark not "TW" or kind not 1001: IDS_GAME_NOT_LAYOUT_FILE
  kWrongVersion,  // year not 1998 or version not 708: IDS_GAME_LAYOUT_VERSION with the path
  kWrongSize,     // rows and columns not 17 and 17, or missing: no message
  kShort,         // fewer than 289 cells follow: no message
};

/// The message to show for a result (0: none).
UINT LayoutReadMessage(LayoutRead result);

/// Checks the bytes of a layout file and takes its cells. Bytes past the cells are ignored.
LayoutRead ParseLayoutFile(const BYTE* data, size_t size, LONG (&cells)[kBoardCells]);

/// Fills a layout file from the board: the pieces of `seat` turned to the own view, owner
/// removed, and the head's text "by " + secondName + "[" + name + "]".
void BuildLayoutFile(const CBoard& board, int seat, LPCSTR secondName, LPCSTR name,
                     TW_LAYOUT_FILE* file);
/// Writes the layout of `seat` to path, replacing an old file. FALSE when the file cannot be
/// created or written whole.
BOOL SaveLayoutFile(LPCSTR path, const CBoard& board, int seat, LPCSTR secondName, LPCSTR name);
/// Saves the own layout as the automatic layout: the "Path" value under "Game\Tarvo" followed by
/// "\autosaveBZ.kxs" (the current folder when the value is empty). Whether or not the file could
/// be written, the path is returned and written as "Arrayfile" under "Game\Tarvo\Settings".
std::string AutoSaveLayout(const CBoard& board, LPCSTR secondName, LPCSTR name);

/// Takes the 25 points of the own arm that are not camps from a file's cells into the own view.
/// FALSE, with the board unchanged, when one of them holds anything but 0 or a code 1 to 12.
BOOL TakeArmLayout(CBoard& board, const LONG (&cells)[kBoardCells]);
/// Places a file's cells for the own seat: its pieces are removed first (in table state 2; in
/// any other state the whole board is cleared), then every code 1 to 12 that turns onto a point
/// is set there with the owner added.
void PlaceLayout(CBoard& board, const LONG (&cells)[kBoardCells]);

/// Loads the layout at path (the document's Arrayfile) into the own view: only the 25 points of
/// the own arm that are not camps. FALSE, with the board unchanged, for a missing or malformed file.
BOOL LoadLayoutFile(CBoard& board, LPCSTR path);
/// Loads a chosen layout file: removes the own pieces (in table state 2; else clears the board)
/// and places every piece of the file at the own seat's turned point with the owner added.
/// kLoaded on success; on any other result the board is unchanged.
LayoutRead LoadLayoutFromPath(CBoard& board, LPCSTR path);
