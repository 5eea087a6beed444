// The room record's fields read and written at their places.
#include "room_record.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies the web-page fields between a raw room record and TW_ROOM_FIELDS. Reader and writer share
// one table of offsets, so a field that moves is changed once for both directions. Texts pass
// through Text and PutText, which stay inside a span whose end is exclusive; wider numbers pass
// through Value and PutValue as raw bytes in the machine's own order. Neither direction checks the
// record pointer or its size, so the caller must hand in a whole block.
struct TextSpan {
  DWORD offset, end;
};
constexpr TextSpan kPassword{10588, kRoomRecordLobbyWindowOffset};
constexpr TextSpan kFaction{13068, 13088};
constexpr TextSpan kDuty{13088, 13108};
constexpr TextSpan kRegisterServer{13156, 13196};
constexpr TextSpan kTicketLong{23720, kRoomRecordSize};
constexpr DWORD kMoney = 13060, kCoin = 13064, kSex = 13108, kMember = 13109, kRegisterPort = 13196,
                kDigitalId = 23696, kMemberRank = 23712, kCoinScore = 23716;

std::string Text(const BYTE* record, TextSpan span) {
  const char* start = reinterpret_cast<const char*>(record + span.offset);
  return std::string(start, strnlen(start, span.end - span.offset));
}

void PutText(BYTE* record, TextSpan span, const std::string& text) {
  // One byte is kept for the zero: a 25-character faction in its 20-byte span is cut to 19, with
  // the zero at 13087. Bytes behind the zero keep their old content.
  const size_t n = std::min<size_t>(text.size(), span.end - span.offset - 1);
  std::memcpy(record + span.offset, text.data(), n);
  record[span.offset + n] = 0;
}

template <class T>
T Value(const BYTE* record, DWORD offset) {
  T value;
  // Copying the bytes spares the record any alignment that T would need.
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// T comes from the argument, so the declared type of the TW_ROOM_FIELDS member sets how many bytes
// are written; it must agree with the type ReadRoomFields names for the same offset.
template <class T>
void PutValue(BYTE* record, DWORD offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

}  // namespace

TW_ROOM_FIELDS ReadRoomFields(const BYTE* record) {
  TW_ROOM_FIELDS f;
  f.password = Text(record, kPassword);
  f.money = Value<DWORD>(record, kMoney);
  f.coin = Value<DWORD>(record, kCoin);
  f.faction = Text(record, kFaction);
  f.duty = Text(record, kDuty);
  f.sex = record[kSex];
  f.member = record[kMember];
  f.registerServer = Text(record, kRegisterServer);
  f.registerPort = Value<DWORD>(record, kRegisterPort);
  f.digitalId = Value<LONGLONG>(record, kDigitalId);
  f.memberRank = Value<DWORD>(record, kMemberRank);
  f.coinScore = Value<DWORD>(record, kCoinScore);
  f.ticketLong = Text(record, kTicketLong);
  return f;
}

void WriteRoomFields(BYTE* record, const TW_ROOM_FIELDS& f) {
  PutText(record, kPassword, f.password);
  PutValue(record, kMoney, f.money);
  PutValue(record, kCoin, f.coin);
  PutText(record, kFaction, f.faction);
  PutText(record, kDuty, f.duty);
  record[kSex] = f.sex;
  record[kMember] = f.member;
  PutText(record, kRegisterServer, f.registerServer);
  PutValue(record, kRegisterPort, f.registerPort);
  PutValue(record, kDigitalId, f.digitalId);
  PutValue(record, kMemberRank, f.memberRank);
  PutValue(record, kCoinScore, f.coinScore);
  PutText(record, kTicketLong, f.ticketLong);
}
