// Game message ids, the framing of a whole record (header and body) and the scrambles of its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game_constants.h"
#include "game_log.h"
#include "game_types.h"
#include "record_io.h"

// Ids of the game messages, the platform-range ids the game handles or sends, and their answer
// forms (bit 31 set: a third header word carries the status or answer).
enum : DWORD {
  MSG_KEEP_ALIVE = 513,
  MSG_WATCHER_PERMIT = 562,
  MSG_PROMPT = 0x113,
  MSG_ADVERT = 0x205,
  MSG_OVERLAY = 0x206,
  MSG_SKIN_DATA = 0x248,
  GM_LAYOUT = 0x8000,
  GM_SELECT = 0x8001,
  GM_MOVE = 0x8002,
  GM_START = 0x8003,
  GM_AGREE = 0x8004,
  GM_SETTLE = 0x8005,
  GM_BOARD_STATE = 0x8006,
  GM_RULE_CHANGE = 0x8007,
  GM_TIMEOUT = 0x8008,
  GM_GIVE_UP = 0x8009,
  GM_LOOK = 0x800A,
  GM_CAN_MOVE = 0x800B,
  GM_DRAW_STEPS = 0x800C,
  GM_STEP_NUMBER = 0x800D,
  GM_TABLE_INFO = 0x800F,
  GM_TABLE_VALUES = 0x8010,
  GM_TABLE_MESSAGE = 0x8011,
  GM_ANSWER = 0x80000000,
  GM_MOVE_RESULT = GM_ANSWER | GM_MOVE,
  GM_AGREE_ANSWER = GM_ANSWER | GM_AGREE,
  GM_START_BOARD = GM_ANSWER | GM_SETTLE,
  GM_RULE_ANSWER = GM_ANSWER | GM_RULE_CHANGE,
  GM_FULL_BOARD = GM_ANSWER | GM_LOOK,
  GM_CAN_MOVE_ANSWER = GM_ANSWER | GM_CAN_MOVE,
  GM_PANE_DATA = 0x80008012,
  GM_PANE_NOTICE = 0x80008013,
  GM_TASK_LIST = 0x80008014,
  GM_TASK_PROGRESS = 0x80008015,
  GM_TASK_TEXTS = 0x80008016,
  GM_TABLE_NOTICE = 0x80008017,
  MSG_SESSION_END = 0x80000202,
  MSG_SEAT_VALUES = 0x8000022B,
  MSG_SESSION_CLOSED = 0x8000022E,
  MSG_SERVER_CLOSE = 0xFFFFFFFF,
};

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
WirePoint ScrambleSelection(DWORD x, DWORD y, DWORD ownSeat);
WirePoint UnscrambleSelection(const WirePoint& scrambled, DWORD runningSeat);
// The selected point of a relayed selection; false when it decodes to a point off the board.
bool DecodeSelection(const WirePoint& scrambled, DWORD runningSeat, BoardPoint* point);

// A per-game value of the settlement, scrambled and back.
DWORD ScrambleSettlement(LONG value);
LONG UnscrambleSettlement(DWORD scrambled);

// The seat words of 0x8004 and 0x8009: the seat XOR the sender's move count, decoded with the
// receiver's own move count.
constexpr DWORD SeatWord(DWORD seat, DWORD moveCount) { return seat ^ moveCount; }
