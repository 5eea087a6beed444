// The countdown clock on the virtual clock: its quarter-second count on the worker, tick and end
// sounds, the time-up command, pausing, the timer it falls back to, the digits it paints, and
// being destroyed while it counts.
#include <gtest/gtest.h>

#include <sched.h>

#include <time.h>
#include <string>
#include <vector>

#include "afx_ctrl.h"
#include "afx_res.h"
#include "afx_wnd.h"
#include "widgets/countdown_static.h"
#include "media_record.h"
#include "sound_player.h"
#include "windows.h"
#include "worker_clock.h"
#include "test_env.h"
#include "toolkit_env.h"

namespace {

// Real time, for the guard on waits for another thread (the test's clock is virtual).
double RealSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

constexpr UINT kClockId = 310;
constexpr UINT kTick = 149, kEnd = 193;
using tarvo::test::kResDll;

// The parent: records the commands it receives.
class ClockHost : public CWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  std::vector<DWORD> commandTimes;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.emplace_back(wParam, lParam);
    commandTimes.push_back(GetTickCount());
    return TRUE;
  }
};

class Countdown : public testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    g_soundPlayer.m_bEnabled = TRUE;
    // The sound device opens on this thread, as in the program long before any countdown (SDL
    // keeps a buffer for a thread it did not start that it never frees).
    g_soundPlayer.PlayGameSound(kTick);
    PlaySoundA(nullptr, nullptr, 0);
    tarvo::media::ClearPlayed();
    LPCSTR cls = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(host_.CreateEx(0, cls, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    item_ = CreateWindowExA(0, "STATIC", "", WS_CHILD, 10, 20, 5, 5, host_.m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kClockId)), nullptr, nullptr);
    ASSERT_NE(item_, nullptr);
    t0_ = GetTickCount();
  }
  void TearDown() override {
    host_.DestroyWindow();
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }

  bool Make(CCountdownStatic& clock, int digits = 5, int frames = 11, UINT flags = 0, UINT interval = 1) {
    return clock.Create(&host_, kClockId, frames == 11 ? "COUNTDOWN" : "COUNTDOWN_MASKED", &pause_, kTick, kEnd,
                        interval, FALSE, digits, flags, frames);
  }

  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // Handles what the worker sends until it has done all the clock made due.
  static void Settle() {
    const double limit = RealSeconds() + 20;
    for (;;) {
      Pump();
      if (tarvo::clock::BeatsSettled()) break;
      ASSERT_LT(RealSeconds(), limit) << "the clock's worker never caught up";
      sched_yield();
    }
    Pump();
  }
  // Moves the clock on a quarter second at a time, letting the worker keep up.
  static void Run(int ms) {
    for (int t = 0; t < ms; t += CCountdownStatic::kStepMs) {
      tarvo::clock::Advance(CCountdownStatic::kStepMs);
      Settle();
    }
  }
  std::vector<std::pair<std::string, DWORD>> Sounds() const {
    std::vector<std::pair<std::string, DWORD>> out;
    for (const auto& p : tarvo::media::PlayedSounds()) out.emplace_back(p.what, p.start - t0_);
    return out;
  }

  HMODULE resources_ = nullptr;
  ClockHost host_;
  HWND item_ = nullptr;
  UINT pause_ = 0;
  DWORD t0_ = 0;
};

using SoundsAt = std::vector<std::pair<std::string, DWORD>>;

TEST_F(Countdown, FiveSecondsTickFourTimesThenRingAndSendTheCommandOnce) {
  CCountdownStatic clock;
  ASSERT_TRUE(Make(clock));
  EXPECT_TRUE(clock.HasWorker());
  clock.Start(5);
  EXPECT_TRUE(clock.IsWindowVisible());
  EXPECT_EQ(clock.GetTotalSeconds(), 5);
  EXPECT_EQ(clock.GetTotalTime(), 5000);
  Run(4750);
  EXPECT_EQ(clock.GetRemainingSeconds(), 0);  // 250 ms left
  EXPECT_TRUE(host_.commands.empty());
  Run(250);
  EXPECT_EQ(Sounds(), (SoundsAt{{"#149", 1000}, {"#149", 2000}, {"#149", 3000}, {"#149", 4000}, {"#193", 5000}}));
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].first, kClockId);
  EXPECT_EQ(host_.commands[0].second, reinterpret_cast<LPARAM>(clock.m_hWnd));
  EXPECT_EQ(host_.commandTimes[0] - t0_, 5000u);
  // At zero it stays running and quiet.
  Run(2000);
  EXPECT_TRUE(clock.IsRunning());
  EXPECT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(Sounds().size(), 5u);
}

TEST_F(Countdown, TickSoundsFollowTheIntervalAndTheSoundSwitches) {
  CCountdownStatic clock;
  ASSERT_TRUE(Make(clock, 5, 11, 0, 2));
  clock.Start(5);
  Run(5000);
  EXPECT_EQ(Sounds(), (SoundsAt{{"#149", 2000}, {"#149", 4000}, {"#193", 5000}}));
  // Without the control's sounds, or with the player's switch off, the count goes on silently.
  tarvo::media::ClearPlayed();
  clock.m_bSoundOn = FALSE;
  clock.Start(3);
  Run(3000);
  g_soundPlayer.m_bEnabled = FALSE;
  clock.m_bSoundOn = TRUE;
  clock.Start(3);
  Run(3000);
  g_soundPlayer.m_bEnabled = TRUE;
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(host_.commands.size(), 3u);
}

TEST_F(Countdown, ThePauseFlagFreezesTheCountAndClearingItGoesOnFromThere) {
  CCountdownStatic clock;
  ASSERT_TRUE(Make(clock));
  clock.Start(5);
  Run(1000);
  EXPECT_EQ(clock.GetRemainingSeconds(), 4);
  __atomic_store_n(&pause_, 1u, __ATOMIC_RELEASE);
  Run(3000);
  EXPECT_EQ(clock.GetRemainingSeconds(), 4);
  EXPECT_EQ(Sounds().size(), 1u);
  __atomic_store_n(&pause_, 0u, __ATOMIC_RELEASE);
  Run(1000);
  EXPECT_EQ(clock.GetRemainingSeconds(), 3);
  EXPECT_EQ(Sounds().back(), (std::pair<std::string, DWORD>{"#149", 5000}));
}

TEST_F(Countdown, StopHidesAndHoldsResumeGoesOnAndSetTimeWaitsForAStoppedClock) {
  CCountdownStatic clock;
  ASSERT_TRUE(Make(clock));
  clock.SetTime(30);
  EXPECT_TRUE(clock.IsWindowVisible());
  Run(1000);
  EXPECT_EQ(clock.GetRemainingSeconds(), 30);  // shown, not counting
  clock.Start(10);
  clock.SetTime(99);  // running: no effect
  EXPECT_EQ(clock.GetTotalSeconds(), 10);
  Run(2000);
  clock.Stop();
  EXPECT_FALSE(clock.IsWindowVisible());
  Run(2000);
  EXPECT_EQ(clock.GetRemainingSeconds(), 8);
  clock.Resume();
  EXPECT_TRUE(clock.IsWindowVisible());
  Run(1000);
  EXPECT_EQ(clock.GetRemainingSeconds(), 7);
  clock.Stop();
  clock.SetTime(20);
  EXPECT_EQ(clock.GetRemainingSeconds(), 20);
}

TEST_F(Countdown, WithoutAWorkerTheWindowTimerCountsAtTheSameStep) {
  tarvo::threads::FailNextThreads(1);
  CCountdownStatic clock;
  ASSERT_TRUE(Make(clock));
  EXPECT_FALSE(clock.HasWorker());
  clock.Start(2);
  for (int i = 0; i < 7; ++i) {
    tarvo::clock::Advance(250);
    Pump();
  }
  EXPECT_EQ(clock.GetRemainingSeconds(), 0);
  EXPECT_TRUE(host_.commands.empty());
  tarvo::clock::Advance(250);
  Pump();
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commandTimes[0] - t0_, 2000u);
  EXPECT_EQ(Sounds(), (SoundsAt{{"#149", 1000}, {"#193", 2000}}));
}

TEST_F(Countdown, DestroyedWhileItsWorkerSendsTheCommandItNeitherHangsNorCountsOn) {
  auto* clock = new CCountdownStatic;
  ASSERT_TRUE(Make(*clock));
  clock->Start(1);
  Run(750);
  HWND window = clock->m_hWnd;
  // The last quarter: the worker comes to send its command while this thread does not look.
  tarvo::clock::Advance(250);
  const double limit = RealSeconds() + 20;
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) {
    ASSERT_LT(RealSeconds(), limit);
    sched_yield();
  }
  clock->DestroyWindow();  // handles the command on the way
  EXPECT_FALSE(IsWindow(window));
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_FALSE(clock->HasWorker());
  delete clock;
  Run(2000);
  EXPECT_EQ(host_.commands.size(), 1u);
  EXPECT_TRUE(tarvo::clock::BeatsSettled());
}

TEST_F(Countdown, DeletedWhileCountingTheWorkerEndsFirst) {
  for (int round = 0; round < 20; ++round) {
    auto* clock = new CCountdownStatic;
    ASSERT_TRUE(Make(*clock));
    clock->Start(1);
    tarvo::clock::Advance(1000);  // ticks due, the worker running them as the control goes
    delete clock;
    Pump();
    item_ = CreateWindowExA(0, "STATIC", "", WS_CHILD, 10, 20, 5, 5, host_.m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kClockId)), nullptr, nullptr);
  }
  EXPECT_LE(host_.commands.size(), 20u);
  EXPECT_TRUE(tarvo::clock::BeatsSettled());
}

TEST(CountdownFormat, FramesOfEachDisplayFormat) {
  struct Case {
    int seconds, digits;
    std::vector<int> frames;
  } cases[] = {
      {3725, 8, {0, 1, 10, 0, 2, 10, 0, 5}},  // 01:02:05
      {3725, 5, {6, 2, 10, 0, 5}},            // 62:05
      {59, 5, {0, 0, 10, 5, 9}},
      {7, 2, {0, 7}},
      {99, 2, {9, 9}},
      {123, 3, {1, 2, 3}},
      {0, 4, {0, 0, 10, 0, 0}},               // any other count shows MM:SS
      // Longer than a format shows: its largest value.
      {150, 2, {9, 9}},
      {7200, 5, {9, 9, 10, 5, 9}},
      {-3, 5, {0, 0, 10, 0, 0}},
  };
  for (const Case& c : cases) {
    int f[8];
    int n = CCountdownStatic::FramesFor(c.seconds, c.digits, f);
    EXPECT_EQ(std::vector<int>(f, f + n), c.frames) << c.seconds << " in " << c.digits;
  }
}

// Whether the control's cell at `position` shows the strip's frame `frame` (plain strip).
bool CellShows(HDC screen, HDC strip, int position, int frame, int fw, int fh) {
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x)
      if (GetPixel(screen, position * fw + x, y) != GetPixel(strip, frame * fw + x, y)) return false;
  return true;
}

TEST_F(Countdown, TheControlIsSizedToItsDigitsAndPaintsTheirFrames) {
  CCountdownStatic clock;
  ASSERT_TRUE(Make(clock, 8));
  CRect r;
  clock.GetWindowRect(&r);
  host_.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(10, 20, 10 + 8 * 12, 40));  // top-left kept
  clock.SetTime(3725);
  clock.UpdateWindow();
  CTWBitmap strip;
  ASSERT_TRUE(strip.LoadFromResource("COUNTDOWN", false));
  CClientDC dc(&clock);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  mem.SelectObject(&strip);
  const int shown[] = {0, 1, 10, 0, 2, 10, 0, 5};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(CellShows(dc, mem, i, shown[i], 12, 20)) << i;
  // Counting up shows the elapsed time; a shorter format shrinks the control.
  clock.SetCountUp(TRUE);
  clock.SetDigitCount(5);
  clock.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 60);
  clock.Start(90);
  Run(61000);
  clock.UpdateWindow();
  const int elapsed[] = {0, 1, 10, 0, 1};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(CellShows(dc, mem, i, elapsed[i], 12, 20)) << i;
}

TEST_F(Countdown, AMaskedStripLetsTheParentShowBetweenTheSegments) {
  CCountdownStatic clock;
  ASSERT_TRUE(Make(clock, 2, 22, TWBMP_MASKED));
  clock.SetTime(88);
  host_.UpdateWindow();
  clock.UpdateWindow();
  CClientDC dc(&clock);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));   // the parent's white around the digit
  EXPECT_EQ(dc.GetPixel(5, 2), RGB(40, 220, 255));    // the top segment of the 8
  EXPECT_EQ(dc.GetPixel(12 + 5, 9), RGB(40, 220, 255));  // the middle one of the second
}

TEST_F(Countdown, AStripThatCannotLoadFailsTheCreation) {
  CCountdownStatic clock;
  EXPECT_FALSE(clock.Create(&host_, kClockId, "NO_SUCH_STRIP", nullptr, 0, 0, 0, FALSE, 5, 0, 11));
  CCountdownStatic other;
  EXPECT_FALSE(other.Create(&host_, kClockId + 1, "COUNTDOWN", nullptr, 0, 0, 0, FALSE, 5, 0, 11));
}

}  // namespace
