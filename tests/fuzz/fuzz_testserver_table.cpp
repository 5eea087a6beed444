// Fuzzes the test game server's table: hostile records from a person's seat, in every phase.
// Input: records of [seat byte, id byte, answer byte, length byte, body]; the ids are the game's.
#include <cstdint>
#include <string_view>

#include "game_log.h"
#include "table.h"

namespace {

void Quiet(const char*) {}

constexpr uint32_t kIds[] = {GM_LAYOUT, GM_SELECT,        GM_MOVE,         GM_TIMEOUT,     GM_GIVE_UP,
                             GM_AGREE,  GM_AGREE_ANSWER,  GM_SETTLE,       GM_RULE_CHANGE, GM_RULE_ANSWER,
                             GM_FULL_BOARD, MSG_KEEP_ALIVE, GM_BOARD_STATE};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetGameLogSink(Quiet);
  tarvo::testserver::Table table(2 + (size ? data[0] % 3 : 0), 1);
  table.SetComputer(2);
  table.Pump();
  size_t at = size ? 1 : 0;
  while (at + 4 <= size) {
    const int seat = data[at] % 4;
    const uint32_t id = kIds[data[at + 1] % (sizeof kIds / sizeof kIds[0])];
    const uint32_t answer = data[at + 2];
    const size_t length = std::min<size_t>(data[at + 3] * 8u, size - at - 4);
    table.Receive(seat, id, answer, std::string_view(reinterpret_cast<const char*>(data) + at + 4, length));
    table.Pump(50);
    (void)table.BoardStateBody(seat, answer % 4);
    at += 4 + length;
  }
  return 0;
}
