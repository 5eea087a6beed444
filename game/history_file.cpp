// History files: the game record written as one chained block, its path, and its summary text.
#include "history_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "file_head.h"
#include "game_constants.h"
#include "game_log.h"
#include "registry_keys.h"
#include "registry_values.h"

namespace {

// Turns a finished game into a fixed-size history file and reads such files back. SaveHistory
// builds the block from the record and its context, writes a readable move list beside it, and
// WriteBlock lays the fields out and chains the bytes. ParseHistoryFile undoes these steps in
// reverse order and then checks the block; both directions go through HistoryBlock::Fields, so the
// layout is described once. The rest chooses paths and names from registry texts and starts the
// replayer on a saved file.
constexpr size_t kChainStart = 101;

// A registry text under "Game\Tarvo"; empty when missing.
std::string GameText(LPCSTR name) {
  char buffer[1024] = {};
  // One byte is held back for the NUL, since a registry text need not be stored with one.
  DWORD size = sizeof buffer - 1;
  if (!ReadTWRegistryValue(kGameKey, name, reinterpret_cast<LPBYTE>(buffer), &size, nullptr)) return {};
  buffer[sizeof buffer - 1] = 0;
  return buffer;
}

}  // namespace

// Each byte from index 101 on is mixed with the already chained byte before it, so the loop must
// run upwards; bytes 0 to 100 stay as they are. Sums wrap at 256: 200 after a chained 100 gives 44
// before the XOR.
void ChainHistory(BYTE* bytes, size_t size) {
  for (size_t i = kChainStart; i < size; ++i)
    bytes[i] = static_cast<BYTE>((bytes[i] + bytes[i - 1]) ^ kHistoryChainByte);
}

// Runs from the end down, because each step needs the byte before it still chained. In the example
// above the XOR gives 44 back, and 44 - 100 wraps to 200. The test compares before it decrements,
// so index 101 is the last one restored and shorter data is left unchanged.
void UnchainHistory(BYTE* bytes, size_t size) {
  for (size_t i = size; i-- > kChainStart;)
    bytes[i] = static_cast<BYTE>((bytes[i] ^ kHistoryChainByte) - bytes[i - 1]);
}

std::string HistorySummary(const HistoryContext& c, const CGameRecord& record, DWORD now) {
  std::string text;
  if (c.serverClosed) {
    text = c.serverText + " break.";
  } else {
    // A seat outside 0 to 3 counts as 0 and so reads as a draw.
    LONG own = IsSeat(c.ownSeat) ? c.gameValues[c.ownSeat] : 0;
    text = own > 0 ? "win.  " : own == 0 ? "draw. " : "lose. ";
  }
  text += c.tableState == kTableWatching ? "sp " : "by ";
  if (IsSeat(c.ownSeat)) text += c.names[c.ownSeat];
  char part[96];
  if (c.tableState == kTablePlaying) {
    std::snprintf(part, sizeof part, "(%s%i)", c.roomText.c_str(), c.roomNumber);
    text += part;
  }
  // The hours wrap at a day: 3725 seconds give 01:02:05, and 90000 give 01:00:00.
  DWORD span = now - record.GetStartTime();
  std::snprintf(part, sizeof part, ". time %02u:%02u:%02u", static_cast<unsigned>(span / 3600 % 24),
                static_cast<unsigned>(span / 60 % 60), static_cast<unsigned>(span % 60));
  text += part;
  static const char* const kRules[] = {"STD", "SMS", "QMQ"};
  text += ". rule ";
  // A rule kind outside 0 to 2 is shown as the first rule, which keeps the index inside the table.
  text += kRules[c.ruleKind >= 0 && c.ruleKind < 3 ? c.ruleKind : 0];
  std::snprintf(part, sizeof part, ". step %d", record.GetMoveCount());
  return text + part;
}

HistoryBlock MakeHistoryBlock(const CGameRecord& record, const HistoryContext& c) {
  // Starts from a copy of the record's own block, so the record is unchanged and fields not set
  // below keep its values.
  HistoryBlock block = record.Block();
  LocalTimeText(block.writtenAt);
  CopyTextCut(block.summary, sizeof block.summary, HistorySummary(c, record, CGameRecord::Now()).c_str());
  for (int s = 0; s < kSeatCount; ++s) CopyTextCut(block.names[s], kNameBytes, c.names[s].c_str());
  block.playerCount = c.playerCount;
  block.ownSeat = c.ownSeat;
  block.firstMover = c.firstMover;
  block.ruleA = c.ruleA;
  block.ruleB = c.ruleB;
  block.moveCount = record.GetMoveCount();
  // Entries past the count are 0 in the file, whatever an earlier game left in memory.
  for (int i = record.GetMoveCount(); i < kMaxMoves; ++i) block.moves[i] = MoveEntry{};
  for (int i = 0; i < kBoardCells; ++i) block.startBoard[i] = record.GetStartCell(i);
  return block;
}

namespace {

// Writes the block chained into an open file and closes it; false when not written whole.
bool WriteBlock(FILE* file, const HistoryBlock& block) {
  std::vector<BYTE> bytes(kHistoryFileBytes);
  RecordOut out(bytes.data(), bytes.size());
  HistoryBlock::Fields(out, block);
  ChainHistory(bytes.data(), bytes.size());
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that the file is closed after a short write too. Its result counts
  // because buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

}  // namespace

bool WriteHistoryFile(LPCSTR path, const HistoryBlock& block) {
  FILE* file = fopen(path, "wb");
  return file && WriteBlock(file, block);
}

// If the file cannot be opened, nothing is written and the record keeps its moves. The list's name
// is the whole path with .TXT added, as in game.KXH.TXT.
bool SaveHistory(LPCSTR path, CGameRecord& record, const HistoryContext& context, ResourceTextLoader text) {
  FILE* file = fopen(path, "wb");
  if (!file) return false;
  const HistoryBlock block = MakeHistoryBlock(record, context);
  // The move list is a companion: a history whose list cannot be written is still kept.
  if (FILE* list = fopen((std::string(path) + ".TXT").c_str(), "w")) {
    const std::string lines = MoveListText(record, context, block, text);
    std::fwrite(lines.data(), 1, lines.size(), list);
    std::fclose(list);
  }
  bool written = WriteBlock(file, block);
  if (!written) GameLog("history file %s not written whole", path);
  // Moves are forgotten even after a failed write, so the block and the list have to be made
  // before this.
  record.ForgetMoves();
  return written;
}

// The size must match exactly, and the unchaining works on a copy, so the caller's bytes stay
// chained. The block may already be filled when false comes back; use it only on true.
bool ParseHistoryFile(const BYTE* data, size_t size, HistoryBlock* block) {
  if (size != kHistoryFileBytes) {
    GameLog("history file refused: %zu bytes", size);
    return false;
  }
  std::vector<BYTE> bytes(data, data + size);
  UnchainHistory(bytes.data(), bytes.size());
  RecordIn in(bytes.data(), bytes.size());
  HistoryBlock::Fields(in, *block);
  if (in.Failed() || !block->Check()) {
    GameLog("history file refused: not a history of this game");
    return false;
  }
  return true;
}

bool ReadHistoryFile(LPCSTR path, HistoryBlock* block) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  // One byte more than a history holds tells a longer file from a whole one.
  std::vector<BYTE> bytes(kHistoryFileBytes + 1);
  size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return ParseHistoryFile(bytes.data(), got, block);
}

// A watcher's folder falls back to the player's, then to the program's, and at last to a bare name
// in the current directory. Zero-padded parts, such as 03 for March, make the names sort by time.
std::string AutoSaveHistoryPath(bool watching) {
  std::string folder = watching ? GameText("SavePathSp") : std::string();
  if (folder.empty()) folder = GameText("SavePath");
  if (folder.empty()) folder = GameText("Path");
  SYSTEMTIME t;
  GetLocalTime(&t);
  char name[48];
  std::snprintf(name, sizeof name, "%.4d%.2d%.2d%.2d%.2d%.2d.KXH", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond);
  // "\" + name alone would put the file at the root of the drive.
  return folder.empty() ? std::string(name) : folder + "\\" + name;
}

std::string ReplayerCommandLine(const std::string& historyPath) {
  std::string folder = GameText("Path");
  std::string program = folder.empty() ? "Tarvo_Local.exe" : folder + "\\Tarvo_Local.exe";
  return program + " \"" + historyPath + "\"";
}

bool StartReplayer(const std::string& historyPath) {
  std::string command = ReplayerCommandLine(historyPath);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // Without this flag wShowWindow is ignored.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  // Closing the handles does not stop the replayer; keeping them would leak two on each start.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// Two players sit on seats 0 and 2; with four, opposite seats are partners, so A, B, C, D become
// "A-C vs B-D". Other counts propose no name.
std::string ProposedHistoryName(const HistoryContext& c) {
  if (c.playerCount == 2) return c.names[0] + " vs " + c.names[2];
  if (c.playerCount == 4) return c.names[0] + "-" + c.names[2] + " vs " + c.names[1] + "-" + c.names[3];
  return {};
}
