// Game message framing, the scrambles of selection, settlement and seat fields, and record checks.
#include "game_records.h"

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

WirePoint ScrambleSelection(DWORD x, DWORD y, DWORD ownSeat) {
  return {(x ^ (ownSeat + kSelectOffsetX)) * kSelectMultiplierX,
          (y ^ (ownSeat + kSelectOffsetY)) * kSelectMultiplierY};
}

WirePoint UnscrambleSelection(const WirePoint& scrambled, DWORD runningSeat) {
  return {(scrambled.x / kSelectMultiplierX) ^ (runningSeat + kSelectOffsetX),
          (scrambled.y / kSelectMultiplierY) ^ (runningSeat + kSelectOffsetY)};
}

DWORD ScrambleSettlement(LONG value) {
  return (static_cast<DWORD>(value) + kSettleOffset) ^ kSettleMask;
}

LONG UnscrambleSettlement(DWORD scrambled) {
  return static_cast<LONG>((scrambled ^ kSettleMask) - kSettleOffset);
}

bool IsPathOnBoard(const std::vector<WirePoint>& path) {
  for (const auto& p : path)
    if (!IsOnBoard(static_cast<LONG>(p.x), static_cast<LONG>(p.y))) return false;
  return true;
}

bool BoardStateRecord::Check() const {
  if (!IsSeat(static_cast<LONG>(runningSeat))) return false;
  if (selectedX != kNoSelection &&
      !IsOnBoard(static_cast<LONG>(selectedX), static_cast<LONG>(selectedY)))
    return false;
  for (const auto& m : moves)
    if (!m.IsValid()) return false;
  return true;
}

bool MoveResultRecord::Check() const {
  if (!IsOnBoard(static_cast<LONG>(target.x), static_cast<LONG>(target.y)) || !IsPathOnBoard(path))
    return false;
  // A seat and a flag place are checked where the result uses them.
  if (flagShownA && (!IsSeat(static_cast<LONG>(seatA)) || !IsOnBoard(FlagColumnA(), FlagRowA())))
    return false;
  if (flagShownB && (!IsSeat(static_cast<LONG>(seatB)) || !IsOnBoard(FlagColumnB(), FlagRowB())))
    return false;
  if (followUp == FOLLOW_SEAT_OUT && !IsSeat(static_cast<LONG>(seatA))) return false;
  return true;
}
