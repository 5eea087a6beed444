// History files: the game record written as one chained block, its path, and its summary text.
#pragma once

#include <string>

#include "game_record.h"
#include "resource_ids.h"

// What the view and the document know of a finished game beyond its record.
struct HistoryContext {
  std::string names[kSeatCount];  // the document's per-seat names
  int playerCount = 4;
  int ownSeat = 0;
  int firstMover = 0;
  DWORD ruleA = 0, ruleB = 0;
  int ruleKind = 0;    // 0 STD, 1 SMS, 2 QMQ
  int tableState = kTablePlaying;
  LONG gameValues[kSeatCount] = {};
  bool serverClosed = false;  // the server closed the game connection ...
  std::string serverText;     // ... naming the player who broke off
  std::string roomText;       // the launch record's room text and number
  int roomNumber = 0;
  BOOL clockWise = TRUE;  // how the own view is turned for the move list
};

// Chains bytes 101 on in place: each byte becomes (byte + the byte before it, already chained) ^ k.
void ChainHistory(BYTE* bytes, size_t size);
// Undoes ChainHistory, from the end.
void UnchainHistory(BYTE* bytes, size_t size);

// The summary at offset 36: "win.  ", "draw. " or "lose. " by the own per-game value (or the
// broken-off player's name and " break."), "by " or "sp " and the own name, the room in table
// state 2, the game's duration, its rule and its move count.
std::string HistorySummary(const HistoryContext& context, const CGameRecord& record, DWORD now);

// The block the file holds: the record's moves and start board (without the storage offset) with
// the time, summary, names, counts, seats and rule flags filled in.
HistoryBlock MakeHistoryBlock(const CGameRecord& record, const HistoryContext& context);

// Writes the block as a history file (replacing an old one), chained; false when it cannot be
// created or written whole.
bool WriteHistoryFile(LPCSTR path, const HistoryBlock& block);
// Reads a history file's bytes: exactly 5368 of them, unchained, with the mark, the three words, a
// move count of at most 1000 and a 17 x 17 board; false (with a log line) otherwise.
bool ParseHistoryFile(const BYTE* data, size_t size, HistoryBlock* block);
bool ReadHistoryFile(LPCSTR path, HistoryBlock* block);

// A resource string by id; empty when missing.
using ResourceTextLoader = std::string (*)(UINT id);
// The resource library's string (the program's current resource handle).
std::string LoadResourceText(UINT id);

// One move as the move list names it, both points turned to the own view: "12. P5-N5" (the row
// letter and column + 1 of each point), "12. Pass" or "12. GiveUp".
std::string MoveText(int number, const MoveEntry& move, int ownSeat, BOOL clockWise);

// The text move list: title, seats, counts, the start board drawn into the diagram text and one
// line per move, all turned to the own view. Built whole in memory.
std::string MoveListText(const CGameRecord& record, const HistoryContext& context,
                         const HistoryBlock& block, ResourceTextLoader text);

// Writes the history file at path and the move list at path + ".TXT" from the record, then clears
// the record's move count. False when the history file cannot be created, when nothing is written,
// or written whole (IDS_GAME_HISTORY_NOT_CREATED).
bool SaveHistory(LPCSTR path, CGameRecord& record, const HistoryContext& context,
                 ResourceTextLoader text = LoadResourceText);

// The auto-saved history's path: the folder "SavePathSp" (watching only), else "SavePath", else
// "Path" under "Game\Tarvo", then "\" and the local time as yyyymmddhhmmss and ".KXH". With no
// folder the name alone, which names a file in the current folder.
std::string AutoSaveHistoryPath(bool watching);
// The replayer's command line for a history: the registry "Path" under "Game\Tarvo", then
// "\Tarvo_Local.exe \"", the path and a closing quote; without a folder the program's name alone,
// found in the current folder.
std::string ReplayerCommandLine(const std::string& historyPath);
// Starts the replayer on a history with its window shown normally, without waiting for it; false
// when it could not be started.
bool StartReplayer(const std::string& historyPath);

// The file dialogs' filter of histories.
inline constexpr char kHistoryFilter[] = "History files(*.kxh)|*.kxh|All files(*.*)|*.*||";

// The name the save dialog proposes: "a vs c" for two players, "a-c vs b-d" for four, else empty.
std::string ProposedHistoryName(const HistoryContext& context);
