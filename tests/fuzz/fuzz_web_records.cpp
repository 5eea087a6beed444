// Fuzzes what web pages read from outside: a register server's ticket reply, the lobby's room
// record and an address template from the server, with the user's names from the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launch_record.h"
#include "room_record.h"
#include "web_macros.h"

namespace {

void TicketReply(const uint8_t* data, size_t size) {
  // id, result and the body as they came; the length is the body's, as the socket frames it.
  std::vector<uint8_t> record(12 + size);
  const DWORD id = MSG_TICKET_REPLY, length = static_cast<DWORD>(size);
  const DWORD result = size ? data[0] & 1 : 0;
  std::memcpy(record.data(), &id, 4);
  std::memcpy(record.data() + 4, &length, 4);
  std::memcpy(record.data() + 8, &result, 4);
  if (size) std::memcpy(record.data() + 12, data, size);
  std::string ticket;
  if (ReadTicketReply(reinterpret_cast<const TW_MSG*>(record.data()), &ticket) &&
      (ticket.size() > kMaxTicketText || ticket.size() + 4 > size))
    std::abort();
}

void RoomRecord(const uint8_t* data, size_t size) {
  std::vector<uint8_t> block(kRoomRecordSize);
  for (size_t i = 0; i < block.size() && size; ++i) block[i] = data[i % size];
  TW_ROOM_FIELDS fields = ReadRoomFields(block.data());
  // A text without its zero fills its span and no more.
  if (fields.faction.size() > 20 || fields.duty.size() > 20 || fields.registerServer.size() > 40) std::abort();
  std::vector<uint8_t> copy(kRoomRecordSize);
  WriteRoomFields(copy.data(), fields);
  TW_ROOM_FIELDS again = ReadRoomFields(copy.data());
  // Written back, each text keeps all of itself but, when it filled its span, the byte its zero
  // takes.
  const auto kept = [](const std::string& back, const std::string& read) {
    return read.compare(0, back.size(), back) == 0 && back.size() + 1 >= read.size();
  };
  if (!kept(again.password, fields.password) || !kept(again.faction, fields.faction) ||
      !kept(again.ticketLong, fields.ticketLong) || again.coin != fields.coin || again.digitalId != fields.digitalId)
    std::abort();
}

void Template(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t cut = text.find('\n');
  g_LaunchRecord = TW_LAUNCH_REC{};
  const std::string user = cut == std::string::npos ? "" : text.substr(0, cut);
  std::memcpy(g_LaunchRecord.UserName, user.data(), std::min(user.size(), sizeof g_LaunchRecord.UserName - 1));
  ExpandUrlMacros(cut == std::string::npos ? text : text.substr(cut + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  switch (data[0] % 3) {
    case 0: TicketReply(data + 1, size - 1); break;
    case 1: RoomRecord(data + 1, size - 1); break;
    default: Template(data + 1, size - 1); break;
  }
  return 0;
}
