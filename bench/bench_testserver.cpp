// Whole games between computer seats on the test server's table, without the network.
#include <benchmark/benchmark.h>

#include "game_log.h"
#include "table.h"

namespace {

void BM_ComputerGames(benchmark::State& state) {
  SetGameLogSink([](const char*) {});
  const int players = static_cast<int>(state.range(0));
  tarvo::testserver::Table table(players, 1);
  for (int seat = 0; seat < 4; ++seat)
    if (table.SeatInGame(seat)) table.SetComputer(seat);
  int64_t moves = 0;
  for (auto _ : state) {
    table.Pump();
    moves += table.Record().GetMoveCount();
    table.NextGame();
  }
  state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
  SetGameLogSink(nullptr);
}
BENCHMARK(BM_ComputerGames)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
