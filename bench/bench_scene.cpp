// One 30 ms tick of the scene look's game area at 1024 x 768 with every item moving (pictures and
// buttons jump a step, effects run on), beside a plain copy of the area's pixels in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "display.h"
#include "test_env.h"
#include "tw_game_app.h"
#include "tw_game_grid.h"
#include "tw_game_wnd.h"
#include "win_time.h"

namespace {

namespace fs = std::filesystem;
constexpr int kW = 1024, kH = 768;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The application the window needs, its install folder holding the scene look's files.
class BenchApp : public CTWGameApp {
 public:
  BenchApp() { m_strGameName = "Bench"; }
};
BenchApp theApp;

class Fixture {
 public:
  Fixture() {
    char folder[] = "/tmp/tarvo-bench-scene-XXXXXX";
    dir_ = mkdtemp(folder);
    setenv("TARVO_HOME", dir_.c_str(), 1);
    // The clock moves 30 ms a tick, so every effect has moved on whatever the machine's speed.
    tarvo::clock::UseVirtual(SYSTEMTIME{2026, 12, 0, 13, 10, 0, 0, 0});
    tarvo::display::Start(tarvo::display::Kind::Headless);
    const fs::path skin = fs::path(tarvo::test::BinaryDir()) / "share-scene/skin/Tarvo/scene";
    fs::copy_file(skin / "tarvo_bk.bgd", fs::path(dir_) / "Bench_bk.bgd");
    fs::copy_file(skin / "tarvo_bk.dud", fs::path(dir_) / "tarvo_bk.dud");
    fs::copy(skin / "picture", fs::path(dir_) / "picture", fs::copy_options::recursive);
    fs::copy_file(fs::path(tarvo::test::InstallDir()) / "scene.dud", fs::path(dir_) / "scene.dud");
    theApp.m_strPath = ("C:" + dir_ + "/").c_str();
    theApp.m_strPath.Replace('/', '\\');
    frame_ = new CTWGameWnd;
    frame_->Create(nullptr, nullptr, WS_POPUP, CRect(0, 0, 10, 10), nullptr, nullptr);
    frame_->MoveWindow(0, 0, kW, kH);
    frame_->ShowWindow(SW_SHOW);
    grid_ = frame_->m_pGameGrid;
  }
  // Every still item takes a step (back and forth), then the clock and the tick move on.
  void Tick() {
    step_ = -step_;
    for (int l = 0; grid_ && l < grid_->LayerCount(); ++l) {
      CTWGameGrid::Layer* layer = grid_->GetLayer(l);
      if (layer->kind < kLayerObjects) continue;
      for (int i = 0; i < layer->items.GetCount(); ++i) {
        CTWSceneItem* item = layer->items.GetAt(i);
        if (item->m_byKind != CTWSceneItem::kEffect) item->MoveBy(step_, step_, 0);
      }
    }
    tarvo::clock::Advance(30);
    if (grid_) grid_->Tick();
  }
  // Seconds of one plain copy of the game area's pixels, best of a few rounds.
  double CopySeconds() {
    const RECT r = grid_ ? grid_->m_rect : RECT{0, 0, kW, kH};
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
      const double t0 = Now();
      for (int i = 0; i < 20; ++i) frame_->m_picFrame.Blit(&frame_->m_picBack, &r, r.left, r.top);
      best = std::min(best, (Now() - t0) / 20);
    }
    return best;
  }

  CTWGameWnd* frame_ = nullptr;
  CTWGameGrid* grid_ = nullptr;

 private:
  std::string dir_;
  int step_ = 2;
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

void BM_PlainCopyOfTheArea(benchmark::State& state) {
  Fixture& f = Get();
  const RECT r = f.grid_ ? f.grid_->m_rect : RECT{0, 0, kW, kH};
  for (auto _ : state) {
    f.frame_->m_picFrame.Blit(&f.frame_->m_picBack, &r, r.left, r.top);
    benchmark::ClobberMemory();
  }
}

// The game window's 30 ms tick: items stepped, effects advanced, the changed areas redrawn from
// the back image with the overlays and put on the window.
void BM_SceneTickEveryItemMoving(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.grid_) return state.SkipWithError("the scene look did not load");
  const double copy = f.CopySeconds();
  double total = 0;
  for (auto _ : state) {
    const double t0 = Now();
    f.Tick();
    benchmark::ClobberMemory();
    total += Now() - t0;
  }
  state.counters["tick_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
  state.counters["x_copy"] = total / static_cast<double>(state.iterations()) / copy;
  state.counters["copy_us"] = copy * 1e6;
}

}  // namespace

BENCHMARK(BM_PlainCopyOfTheArea);
BENCHMARK(BM_SceneTickEveryItemMoving);
BENCHMARK_MAIN();
