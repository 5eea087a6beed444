// The framing of a whole game record (header and body) and the scrambles of its fields; the ids
// are the wire's (wire_ids.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game_constants.h"
#include "game_log.h"
#include "game_types.h"
#include "record_io.h"
#include "wire_ids.h"

// Header and body together never exceed this (the connection's frame limit).
inline constexpr size_t kMaxRecordBytes = 65536;

// Ids with bit 31 carry a third header word; their body starts at byte 12, others at byte 8.
constexpr bool HasAnswerWord(DWORD id) { return (id & GM_ANSWER) != 0; }
constexpr size_t HeaderBytes(DWORD id) { return HasAnswerWord(id) ? 12 : 8; }

// The header of a received record, as far as the bytes hold it.
struct RecordHeader {
  DWORD id = 0;
  DWORD bodyLength = 0;
  DWORD answer = 0;  // the third word; 0 for ids without one
};

// Reads the header; false when the bytes are shorter than the header or the body they announce.
bool ReadRecordHeader(const BYTE* data, size_t size, RecordHeader* header);

// A whole record: header (id, body length, the answer word for bit-31 ids) then the body's fields.
template <class R> std::vector<BYTE> BuildRecord(const R& record) {
  const size_t header = HeaderBytes(R::kId);
  std::vector<BYTE> bytes(header + SizeOf(record));
  assert(bytes.size() <= kMaxRecordBytes);
  RecordOut out(bytes.data(), bytes.size());
  out.U32(R::kId);
  out.U32(static_cast<DWORD>(bytes.size() - header));
  if constexpr (HasAnswerWord(R::kId)) out.U32(record.answer);
  R::Fields(out, record);
  assert(!out.Failed());
  return bytes;
}

// Logs why a record of that id was refused.
void LogRefusedRecord(DWORD id, const char* why);

// The body alone, for a framer that writes the header itself.
template <class R> std::vector<BYTE> BuildRecordBody(const R& record) {
  std::vector<BYTE> body(SizeOf(record));
  RecordOut out(body.data(), body.size());
  R::Fields(out, record);
  assert(!out.Failed());
  return body;
}

// Reads the body of a record of R's id (its answer word given apart, as a framer delivers it):
// every field within the body, counts within the body and their limits, then the record's own
// check (points on the board, seats 0 to 3). A record that fails is refused with a log line and
// `out` must then not be used.
template <class R> bool ParseRecordBody(const BYTE* body, size_t size, DWORD answer, R* out) {
  *out = R{};
  if constexpr (HasAnswerWord(R::kId)) out->answer = answer;
  RecordIn in(body, size);
  R::Fields(in, *out);
  if (in.Failed()) {
    LogRefusedRecord(R::kId, "body does not hold its fields");
    return false;
  }
  if constexpr (requires { out->Check(); }) {
    if (!out->Check()) {
      LogRefusedRecord(R::kId, "field out of range");
      return false;
    }
  }
  return true;
}

// Reads a whole record of R's id: the header, then the body it announces (ParseRecordBody).
template <class R> bool ParseRecord(const BYTE* data, size_t size, R* out) {
  RecordHeader header;
  if (!ReadRecordHeader(data, size, &header)) {
    LogRefusedRecord(R::kId, "short");
    return false;
  }
  if (header.id != R::kId) {
    LogRefusedRecord(R::kId, "wrong id");
    return false;
  }
  return ParseRecordBody(data + HeaderBytes(header.id), header.bodyLength, header.answer, out);
}

// The selection scramble: the sender scrambles with its own seat, a receiver unscrambles with its
// running seat, so only a selection of the running seat comes back as sent.
ScrambledPoint ScrambleSelection(DWORD x, DWORD y, DWORD ownSeat);
ScrambledPoint UnscrambleSelection(const ScrambledPoint& scrambled, DWORD runningSeat);
// The selected point of a relayed selection; false when it decodes to a point off the board.
bool DecodeSelection(const ScrambledPoint& scrambled, DWORD runningSeat, BoardPoint* point);

// A per-game value of the settlement, scrambled and back.
DWORD ScrambleSettlement(LONG value);
LONG UnscrambleSettlement(DWORD scrambled);

// The seat words of 0x8004 and 0x8009: the seat XOR the sender's move count, decoded with the
// receiver's own move count.
constexpr DWORD SeatWord(DWORD seat, DWORD moveCount) { return seat ^ moveCount; }
