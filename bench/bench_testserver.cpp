// Whole games between computer seats on the test server's table, without the network: the same
// seeded games in every run, so that the time per game is comparable from run to run.
#include <benchmark/benchmark.h>

#include <memory>

#include "game_log.h"
#include "table.h"

namespace {

using tarvo::testserver::Table;

constexpr uint32_t kSeeds = 16;  // one game at a fresh table of each seed 1 to kSeeds

std::unique_ptr<Table> ComputerTable(int players, uint32_t seed) {
  auto table = std::make_unique<Table>(players, seed);
  for (int seat = 0; seat < 4; ++seat)
    if (table->SeatInGame(seat)) table->SetComputer(seat);
  return table;
}

void BM_ComputerGames(benchmark::State& state) {
  SetGameLogSink([](const char*) {});
  const int players = static_cast<int>(state.range(0));
  std::unique_ptr<Table> tables[kSeeds];
  int64_t moves = 0;
  for (auto _ : state) {
    // Making a table fills its boards' stores with random words: not part of a game.
    state.PauseTiming();
    for (uint32_t i = 0; i < kSeeds; ++i) tables[i] = ComputerTable(players, i + 1);
    state.ResumeTiming();
    for (auto& table : tables) table->Pump();
    state.PauseTiming();
    for (auto& table : tables) {
      if (table->GetPhase() != Table::Phase::Over) state.SkipWithError("a game did not end");
      moves += table->Record().GetMoveCount();
    }
    state.ResumeTiming();
  }
  const auto games = static_cast<double>(state.iterations() * kSeeds);
  state.counters["games/s"] = benchmark::Counter(games, benchmark::Counter::kIsRate);
  state.counters["moves/game"] = static_cast<double>(moves) / games;
  SetGameLogSink(nullptr);
}
BENCHMARK(BM_ComputerGames)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
