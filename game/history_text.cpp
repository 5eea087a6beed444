// The history's text move list: seats, counts, the start board as a diagram, and every move.
#include <cstdio>
#include <cstring>

#include "afx_res.h"
#include "history_file.h"
#include "resource_ids.h"

namespace {

// Builds the move list as one string: MoveListText joins resource texts, values from the block,
// seat lines, the diagram and a line for each move. The helpers each return their piece of text,
// and resource strings arrive through the loader the caller passes in. Record, context and block
// are only read.
constexpr char kRowLetters[] = "ABCDEFGHKMNPQRSTW";
constexpr int kNameColumn = 24;
constexpr int kMoveColumn = 14;
// Byte offsets into the diagram text: the point at x 2, y 1 starts at 154 + 4 * 2 + 150 * 1 = 312.
// A resource with another line length or margin needs new values here.
constexpr size_t kDiagramStart = 154, kDiagramLine = 150, kDiagramPoint = 4;

// Characters 2i and 2i + 1 of a text: one two-byte name from a table of names; empty past its end.
std::string PairAt(const std::string& table, int index) {
  // Index 3 takes bytes 6 and 7; both must lie inside the table, so half a name is never returned.
  size_t at = 2 * static_cast<size_t>(index);
  return index >= 0 && at + 1 < table.size() ? table.substr(at, 2) : std::string();
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Whole hours are dropped: 3725 seconds give "02:05".
std::string MinutesSeconds(DWORD seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(seconds / 60 % 60),
                static_cast<unsigned>(seconds % 60));
  return text;
}

// One line a seat: ally, own, own + 1, own - 1.
std::string SeatLines(const HistoryContext& c, const std::string& colours) {
  std::string text;
  const int own = IsSeat(c.ownSeat) ? c.ownSeat : 0;
  // For own seat 1 the lines are seats 3, 1, 2, 0; step 3 reaches own - 1 without going negative.
  for (int step : {2, 0, 1, 3}) {
    const int seat = (own + step) % kSeatCount;
    const bool first = seat == c.firstMover;
    text += PairAt(colours, seat) + (first ? "*" : " ") + ": " + Padded(c.names[seat], kNameColumn);
    // The empty check keeps a nameless seat from matching an empty serverText. A break takes the
    // place of the win mark.
    if (c.serverClosed && !c.names[seat].empty() && c.names[seat] == c.serverText) text += "break";
    else if (c.gameValues[seat] > 0) text += "win";
    if (first) text += "(first move)";
    text += "\n";
  }
  return text;
}

// The diagram text with each start-board piece's name written over its point; a point whose place
// lies past the text's end is left out.
std::string BoardDiagram(const HistoryContext& c, const HistoryBlock& block, ResourceTextLoader text) {
  std::string diagram = text(IDS_HISTORY_BOARD_DIAGRAM);
  const std::string names = text(IDS_HISTORY_PIECE_NAMES);
  for (int i = 0; i < kBoardCells; ++i) {
    const LONG value = block.startBoard[i];
    // Drops the owner: 205 becomes code 5, whose name is pair 4 of the table.
    const LONG code = value > 0 ? value % 100 : 0;
    if (code < 1 || code > kPieceBomb) continue;
    LONG x = i % kBoardSize, y = i / kBoardSize;
    TurnToScreen(c.ownSeat, c.clockWise, x, y);
    const size_t at = kDiagramStart + kDiagramPoint * x + kDiagramLine * y;
    const std::string name = PairAt(names, code - 1);
    if (name.empty() || at + 1 >= diagram.size()) continue;
    // Two bytes replace two, so the offsets of later points stay valid.
    diagram.replace(at, 2, name);
  }
  return diagram;
}

std::string MoveLine(int number, const MoveEntry& m, const MoveTimes& times, const HistoryContext& c) {
  return Padded(MoveText(number, m, c.ownSeat, c.clockWise), kMoveColumn) + "(" +
         MinutesSeconds(times.selectSeconds) + "-" + MinutesSeconds(times.moveSeconds) + ")\n";
}

}  // namespace

std::string MoveText(int number, const MoveEntry& m, int ownSeat, BOOL clockWise) {
  char text[64];
  if (m.IsPass()) {
    std::snprintf(text, sizeof text, "%i. Pass", number);
  } else if (m.IsGiveUp()) {
    std::snprintf(text, sizeof text, "%i. GiveUp", number);
  } else {
    LONG fx = m.fromX, fy = m.fromY, tx = m.toX, ty = m.toY;
    TurnToScreen(ownSeat, clockWise, fx, fy);
    TurnToScreen(ownSeat, clockWise, tx, ty);
    auto letter = [](LONG row) { return row >= 0 && row < kBoardSize ? kRowLetters[row] : '?'; };
    std::snprintf(text, sizeof text, "%i. %c%i-%c%i", number, letter(fy), static_cast<int>(fx) + 1,
                  letter(ty), static_cast<int>(tx) + 1);
  }
  return text;
}

std::string LoadResourceText(UINT id) {
  char buffer[8192];
  // The count excludes the terminator, and text longer than the buffer is cut.
  int n = LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string MoveListText(const CGameRecord& record, const HistoryContext& c, const HistoryBlock& block,
                         ResourceTextLoader text) {
  char line[160];
  std::string out = text(IDS_HISTORY_TITLE) + "\n";
  std::snprintf(line, sizeof line, ".%i.%i\n", kFileYear, kHistoryVersion);
  out += text(IDS_HISTORY_PROGRAM) + line;
  out += text(IDS_HISTORY_SEATS) + "\n" + SeatLines(c, text(IDS_HISTORY_SEAT_COLOURS));
  std::snprintf(line, sizeof line, " : %i\n", static_cast<int>(block.playerCount));
  out += text(IDS_HISTORY_PLAYERS) + line;
  std::snprintf(line, sizeof line, " : %i%i\n", static_cast<int>(block.ruleA), static_cast<int>(block.ruleB));
  out += text(IDS_HISTORY_RULES) + line;
  out += text(IDS_HISTORY_TIME) + " : " + block.writtenAt;
  out += text(IDS_HISTORY_SUMMARY) + " : " + block.summary + "\n";
  out += BoardDiagram(c, block, text) + "\n";
  // Moves come from the record, not the block, so the record's move count must still stand when
  // this runs.
  for (int i = 0; i < record.GetMoveCount(); ++i)
    out += MoveLine(i + 1, record.GetMove(i), record.GetTimes(i), c);
  return out;
}
