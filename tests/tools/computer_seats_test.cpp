// Computer seats play the same games move for move: every record of a fixed set of seeded games,
// hashed, against the hashes the games gave when they were first pinned.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "game_log.h"
#include "table.h"

namespace {

using tarvo::testserver::Table;

// FNV-1a, 64 bits: any change of a record, its order or its length changes the hash.
struct Fnv {
  uint64_t hash = 14695981039346656037ull;
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  }
  void AddWord(uint64_t word) { Add(&word, sizeof word); }
};

// Plays `games` whole games in a row at one table (the random numbers run on from one game into
// the next) and hashes every record the watchers get.
uint64_t HashOfGames(int players, uint32_t seed, int games) {
  Table table(players, seed);
  for (int seat = 0; seat < 4; ++seat)
    if (table.SeatInGame(seat)) table.SetComputer(seat);
  Fnv fnv;
  table.SetSink([&fnv](int seat, uint32_t id, uint32_t answer, std::string_view body) {
    fnv.AddWord(static_cast<uint64_t>(static_cast<int64_t>(seat)));
    fnv.AddWord(id);
    fnv.AddWord(answer);
    fnv.AddWord(body.size());
    fnv.Add(body.data(), body.size());
  });
  for (int game = 0; game < games; ++game) {
    if (game) table.NextGame();
    table.Pump();
    EXPECT_EQ(table.GetPhase(), Table::Phase::Over);
  }
  return fnv.hash;
}

struct SeededGames {
  int players;
  uint32_t seed;
  uint64_t hash;
};

class ComputerSeats : public testing::TestWithParam<SeededGames> {};

TEST_P(ComputerSeats, PlayTheSameGamesMoveForMove) {
  SetGameLogSink([](const char*) {});
  const SeededGames& g = GetParam();
  const uint64_t hash = HashOfGames(g.players, g.seed, 2);
  EXPECT_EQ(hash, g.hash) << "the games now hash to " << std::hex << std::showbase << hash;
  SetGameLogSink(nullptr);
}

constexpr SeededGames kSeededGames[] = {
    {2, 1, 0xb7aabfda2cea7008ull},
    {2, 7, 0xfdddc4bf23e8fa7bull},
    {2, 1998, 0x045fe08177da421aull},
    {3, 1, 0x3dbaa963190c1d66ull},
    {3, 7, 0x989cdbbb9e015e75ull},
    {3, 1998, 0x8283702056a2d886ull},
    {4, 1, 0xee079e92cf60d8d7ull},
    {4, 7, 0xc537e573429949fbull},
    {4, 1998, 0xf31aac960f4aebc1ull},
};

INSTANTIATE_TEST_SUITE_P(Seeds, ComputerSeats, testing::ValuesIn(kSeededGames),
                         [](const testing::TestParamInfo<SeededGames>& info) {
                           return std::to_string(info.param.players) + "Seats_Seed" +
                                  std::to_string(info.param.seed);
                         });

}  // namespace
