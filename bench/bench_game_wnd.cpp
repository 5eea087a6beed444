// The game window at 1024 x 768: rebuilding the back image, composing the frame and a caption
// button's hover redraw, each beside a plain copy of the same pixels in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "display.h"
#include "tw_button_item.h"
#include "tw_game_app.h"
#include "tw_game_wnd.h"

namespace {

constexpr int kW = 1024, kH = 768;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void WriteBmp(const std::string& path, int w, int h, unsigned seed) {
  const int stride = (3 * w + 3) & ~3;
  std::string bytes(54 + static_cast<size_t>(stride) * h, '\0');
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i)); };
  bytes[0] = 'B', bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40), put32(18, static_cast<uint32_t>(w)), put32(22, static_cast<uint32_t>(h));
  bytes[26] = 1, bytes[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        bytes[54 + static_cast<size_t>(y) * stride + 3 * x + c] = static_cast<char>((x * 7 + y * 3 + c * 50 + seed * 40) & 0xFF);
  FILE* f = fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A layout as a game has it: textured title with seven caption buttons, border pieces, and a
// splitter of two areas with tiled backgrounds.
const char kLayout[] =
    "[pack]\nbk=look\n"
    "[title]\npos=T,30\ntextfont=SimSun,-14,B\ntextrect=LT,40,8,H\nresize=8\naboutrect=0,0,30,30\n"
    "piccount=1\npic1=LT,4,3,logo.bmp\nbtncount=7\n"
    "btn1=exit,rt,(4,4,26,26),btn.bmp\nbtn2=max,rt,(28,4,50,26),btn.bmp\nbtn3=min,rt,(52,4,74,26),btn.bmp\n"
    "btn4=help,rt,(76,4,98,26),btn.bmp\nbtn5=setting,rt,(100,4,122,26),btn.bmp\n"
    "btn6=photo,rt,(124,4,146,26),btn.bmp\nbtn7=mute,rt,(148,4,170,26),btn.bmp\n"
    "[border]\ntop=top.bmp\nbottom=bottom.bmp\nleft=side.bmp\nright=side.bmp\nlt=corner.bmp\nrt=corner.bmp\n"
    "lb=corner.bmp\nrb=corner.bmp\n"
    "[area]\nframe=h\nname=area\nleft=area_game\nright=area_chat\nborder=4,30,4,4\ndefsize=760\n"
    "[area_game]\nname=_game\nbkp_draw=P\nbkp_pic=tile.bmp\n"
    "[area_chat]\nname=_chat\nbkp_draw=P\nbkp_pic=tile2.bmp\n";

// The application the window needs, with its install folder in a folder of the benchmark's own.
class BenchApp : public CTWGameApp {
 public:
  BenchApp() { m_strGameName = "Bench"; }
};
BenchApp theApp;

class Fixture {
 public:
  Fixture() {
    char folder[] = "/tmp/tarvo-bench-wnd-XXXXXX";
    dir_ = mkdtemp(folder);
    setenv("TARVO_HOME", dir_.c_str(), 1);
    tarvo::display::Start(tarvo::display::Kind::Headless);
    std::string look = dir_ + "/look";
    mkdir(look.c_str(), 0755);
    WriteBmp(look + "/top.bmp", 64, 30, 1);
    WriteBmp(look + "/bottom.bmp", 64, 4, 2);
    WriteBmp(look + "/side.bmp", 4, 64, 3);
    WriteBmp(look + "/corner.bmp", 4, 4, 4);
    WriteBmp(look + "/logo.bmp", 30, 24, 5);
    WriteBmp(look + "/btn.bmp", 88, 22, 6);
    WriteBmp(look + "/tile.bmp", 64, 64, 7);
    WriteBmp(look + "/tile2.bmp", 48, 48, 8);
    FILE* f = fopen((dir_ + "/Bench_bk.bgd").c_str(), "wb");
    std::fputs(kLayout, f);
    std::fclose(f);
    theApp.m_strPath = ("C:" + dir_ + "/").c_str();
    theApp.m_strPath.Replace('/', '\\');
    theApp.m_strTitle = "Tarvo";
    frame_ = new CTWGameWnd;
    frame_->Create(nullptr, nullptr, WS_POPUP, CRect(0, 0, 10, 10), nullptr, nullptr);
    frame_->MoveWindow(0, 0, kW, kH);
    frame_->ShowWindow(SW_SHOW);
    copySrc_.Allocate(kW, kH, 24);
    copyDst_.Allocate(kW, kH, 24);
  }
  CTWGameWnd* frame_ = nullptr;
  CTWPicture copySrc_, copyDst_;

  // Seconds of one plain copy of a 1024 x 768 24-bit picture, best of a few rounds.
  double CopySeconds() {
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
      const double t0 = Now();
      for (int i = 0; i < 20; ++i) copyDst_.Blit(&copySrc_, nullptr, 0, 0);
      best = std::min(best, (Now() - t0) / 20);
    }
    return best;
  }

 private:
  std::string dir_;
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

// Runs `work` per iteration and reports its time as a multiple of the plain copy.
template <class Work>
void AgainstCopy(benchmark::State& state, Work work) {
  Fixture& f = Get();
  const double copy = f.CopySeconds();
  double total = 0;
  for (auto _ : state) {
    const double t0 = Now();
    work(f);
    benchmark::ClobberMemory();
    total += Now() - t0;
  }
  state.counters["x_copy"] = total / static_cast<double>(state.iterations()) / copy;
  state.counters["copy_us"] = copy * 1e6;
}

void BM_PlainCopy1024x768(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    f.copyDst_.Blit(&f.copySrc_, nullptr, 0, 0);
    benchmark::ClobberMemory();
  }
}

// Border, title (pictures, text) and the grid tree drawn into the back image.
void BM_RebuildBackImage(benchmark::State& state) {
  AgainstCopy(state, [](Fixture& f) {
    f.frame_->MakeBackImage();
    f.frame_->m_pRoot->Draw(&f.frame_->m_picBack, 1);
  });
}

// Back image to the composed frame with the caption buttons and top layers.
void BM_ComposeFrame(benchmark::State& state) {
  AgainstCopy(state, [](Fixture& f) { f.frame_->ComposeFrame(); });
}

// A full recompose as a resize does it: back image, grids, buttons, frame, and the window.
void BM_FullRecompose(benchmark::State& state) {
  AgainstCopy(state, [](Fixture& f) { f.frame_->RebuildFrame(); });
}

// The mouse enters or leaves a caption button: each redraws only the button's rectangle.
void BM_CaptionButtonHover(benchmark::State& state) {
  bool inside = false;
  AgainstCopy(state, [&inside](Fixture& f) {
    CTWButtonItem* button = f.frame_->m_arrTitleBtns.GetAt(0);
    const RECT r = button->GetRect();
    inside = !inside;
    button->OnMouseMove(inside ? r.left + 2 : r.left - 50, r.top + 2);
  });
}

}  // namespace

BENCHMARK(BM_PlainCopy1024x768);
BENCHMARK(BM_RebuildBackImage);
BENCHMARK(BM_ComposeFrame);
BENCHMARK(BM_FullRecompose);
BENCHMARK(BM_CaptionButtonHover);
BENCHMARK_MAIN();
