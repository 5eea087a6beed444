// Game message framing, the scrambles of selection, settlement and seat fields, and record checks.
#include "game_records.h"

#include <algorithm>

// Checks the framing of received records and converts fields between their plain and their wire
// form. ReadRecordHeader takes the id, the body length and, for bit-31 ids, the answer word, then
// refuses a body that runs past the given bytes or past 65536 in total. Each scramble has a
// counterpart that undoes it, given the same seat where one is used. The Check methods run as the
// last step of parsing, so handlers can rely on the ranges they test.
bool ReadRecordHeader(const BYTE* data, size_t size, RecordHeader* header) {
  tarvo::kernel::BoundedReader in(data, size);
  header->id = in.U32();
  header->bodyLength = in.U32();
  header->answer = HasAnswerWord(header->id) ? in.U32() : 0;
  if (in.Failed()) return false;
  // The body must lie within the bytes given and within the frame limit.
  return header->bodyLength <= in.Left() && in.Pos() + header->bodyLength <= kMaxRecordBytes;
}

void LogRefusedRecord(DWORD id, const char* why) {
  GameLog("game record 0x%08X refused: %s", static_cast<unsigned>(id), why);
}

// For x = 4 and seat 2 the key is 2 + 59 = 61, 4 ^ 61 = 57, and 57 * 7919 = 451383 is sent.
// Unscrambling with seat 2 gives 4 again, with seat 1 it gives 5.
ScrambledPoint ScrambleSelection(DWORD x, DWORD y, DWORD ownSeat) {
  return {(x ^ (ownSeat + kSelectOffsetX)) * kSelectMultiplierX,
          (y ^ (ownSeat + kSelectOffsetY)) * kSelectMultiplierY};
}

ScrambledPoint UnscrambleSelection(const ScrambledPoint& scrambled, DWORD runningSeat) {
  // The division drops any remainder, so a value that is no multiple still decodes to something;
  // DecodeSelection does the range check.
  return {(scrambled.x / kSelectMultiplierX) ^ (runningSeat + kSelectOffsetX),
          (scrambled.y / kSelectMultiplierY) ^ (runningSeat + kSelectOffsetY)};
}

MoveRecord MakeMoveRecord(DWORD seat, const BoardPoint& target, const BoardPoint* path, int length) {
  MoveRecord r;
  r.seat = seat;
  r.target = target;
  // A path longer than kMaxMoves is cut to its first kMaxMoves points.
  r.path.assign(path, path + std::min(length, kMaxMoves));
  return r;
}

bool DecodeSelection(const ScrambledPoint& scrambled, DWORD runningSeat, BoardPoint* point) {
  ScrambledPoint p = UnscrambleSelection(scrambled, runningSeat);
  // The comparison is unsigned, so very large decoded values fail it as well and the caller's
  // point stays unwritten.
  if (p.x >= static_cast<DWORD>(kBoardSize) || p.y >= static_cast<DWORD>(kBoardSize)) return false;
  *point = {static_cast<LONG>(p.x), static_cast<LONG>(p.y)};
  return true;
}

DWORD ScrambleSettlement(LONG value) {
  // Unsigned arithmetic lets losses wrap and come back: -50 becomes 563, then 563 ^ 713 = 250. The
  // way back is 250 ^ 713 = 563, less 613 is -50.
  return (static_cast<DWORD>(value) + kSettleOffset) ^ kSettleMask;
}

LONG UnscrambleSettlement(DWORD scrambled) {
  return static_cast<LONG>((scrambled ^ kSettleMask) - kSettleOffset);
}

// A path may pass a point once at most. The board test comes before the index is formed, and an
// empty path is accepted.
bool IsPathOnBoard(const std::vector<BoardPoint>& path) {
  bool passed[kBoardCells] = {};
  for (const auto& p : path) {
    if (!IsOnBoard(p.x, p.y)) return false;
    bool& seen = passed[p.y * kBoardSize + p.x];
    if (seen) return false;
    seen = true;
  }
  return true;
}

std::vector<std::string> SectionLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    // Without a closing NUL the last line runs to the end of the text, as find's npos is capped to
    // the size.
    const size_t end = std::min(text.find('\0', at), text.size());
    if (end == at) break;  // the empty line ends the section
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Writes the form SectionLines reads: a NUL after each line and one more at the end. An empty line
// in the middle would end the section early for the reader.
std::string SkinDataRecord::Section() const {
  std::string section;
  for (const auto& line : lines) section.append(line).push_back('\0');
  section.push_back('\0');
  return section;
}

bool BoardStateRecord::Check() const {
  if (!IsSeat(static_cast<LONG>(runningSeat))) return false;
  // With kNoSelection in selectedX there is no point to test, and selectedY is not looked at.
  if (selectedX != kNoSelection &&
      !IsOnBoard(static_cast<LONG>(selectedX), static_cast<LONG>(selectedY)))
    return false;
  for (const auto& m : moves)
    if (!m.IsValid()) return false;
  return true;
}

void BoardStateRecord::EncodeCells(const LONG board[kBoardCells], DWORD receiverRunningSeat) {
  // The same XOR decodes, provided both sides use the receiver's running seat: cell 205 with seat
  // 3 travels as 206, and 206 ^ 3 is 205.
  for (int i = 0; i < kBoardCells; ++i) cells[i] = board[i] ^ static_cast<LONG>(receiverRunningSeat);
}

void BoardStateRecord::DecodeCells(DWORD receiverRunningSeat, LONG board[kBoardCells]) const {
  for (int i = 0; i < kBoardCells; ++i) board[i] = cells[i] ^ static_cast<LONG>(receiverRunningSeat);
}

SettlementRecord MakeSettlement(const LONG totals[kSeatCount], const LONG values[kSeatCount],
                                DWORD runningSeat, int playerCount, const int lobbySeats[3]) {
  SettlementRecord r;
  for (int s = 0; s < kSeatCount; ++s) {
    r.totals[s] = totals[s];
    r.values[s] = ScrambleSettlement(playerCount == 3 ? 0 : values[s]);
  }
  // With three players the values come in lobby order and are placed by board seat. With
  // lobbySeats {0, 2, 3}, values[1] lands at seat 2, while seat 1 keeps the scrambled zero, 172.
  if (playerCount == 3)
    for (int s = 0; s < 3; ++s)
      if (IsSeat(lobbySeats[s])) r.values[lobbySeats[s]] = ScrambleSettlement(values[s]);
  r.runningSeat = runningSeat;
  return r;
}

bool MoveResultRecord::Check() const {
  if (!IsOnBoard(target.x, target.y) || !IsPathOnBoard(path))
    return false;
  // A seat and a flag place are checked where the result uses them.
  if (flagShownA && (!IsSeat(static_cast<LONG>(seatA)) || !IsOnBoard(FlagColumnA(), FlagRowA())))
    return false;
  if (flagShownB && (!IsSeat(static_cast<LONG>(seatB)) || !IsOnBoard(FlagColumnB(), FlagRowB())))
    return false;
  // Needed even when no flag is shown, because this follow-up takes seatA out of the game.
  if (followUp == FOLLOW_SEAT_OUT && !IsSeat(static_cast<LONG>(seatA))) return false;
  return true;
}
