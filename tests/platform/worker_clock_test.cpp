// Workers' beats on the virtual clock: beats fall only as the clock is moved, missed beats come one
// by one, a settled worker has done what was due, Stop ends a wait; thread creation that fails.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <time.h>

#include "windows.h"
#include "worker_clock.h"

namespace {

// Real time, for the guard on waits for another thread (the test's clock is virtual).
double RealSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct Worker {
  tarvo::clock::Beat beat{100};
  std::atomic<int> beats{0};
  std::atomic<DWORD> lastAt{0};
  HANDLE thread = nullptr;

  static DWORD WINAPI Main(LPVOID p) {
    auto* w = static_cast<Worker*>(p);
    while (w->beat.Wait()) {
      w->lastAt = GetTickCount();
      ++w->beats;
    }
    return 7;
  }
};

void Settle() {
  const double limit = RealSeconds() + 20;
  while (!tarvo::clock::BeatsSettled()) {
    ASSERT_LT(RealSeconds(), limit);
    sched_yield();
  }
}

TEST(WorkerClock, BeatsFallAsTheClockMovesAndMissedOnesComeOneByOne) {
  Worker w;
  const DWORD t0 = GetTickCount();
  w.thread = CreateThread(nullptr, 0, Worker::Main, &w, 0, nullptr);
  ASSERT_NE(w.thread, nullptr);
  Settle();
  EXPECT_EQ(w.beats, 0);  // nothing falls while the clock stands
  tarvo::clock::Advance(99);
  Settle();
  EXPECT_EQ(w.beats, 0);
  tarvo::clock::Advance(1);
  Settle();
  EXPECT_EQ(w.beats, 1);
  EXPECT_EQ(w.lastAt - t0, 100u);
  tarvo::clock::Advance(350);  // three more due at once
  Settle();
  EXPECT_EQ(w.beats, 4);
  EXPECT_EQ(GetTickCount() - t0, 450u);  // the worker did not move the clock
  w.beat.Stop();
  EXPECT_EQ(WaitForSingleObject(w.thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(w.thread, &code);
  EXPECT_EQ(code, 7u);
  CloseHandle(w.thread);
  EXPECT_TRUE(tarvo::clock::BeatsSettled());
}

TEST(WorkerClock, ABeatNotYetWaitedForIsNotSettledAndAStoppedOneIs) {
  tarvo::clock::Beat beat(50);
  EXPECT_FALSE(tarvo::clock::BeatsSettled());  // its worker has not come to wait
  beat.Stop();
  EXPECT_TRUE(tarvo::clock::BeatsSettled());
  EXPECT_FALSE(beat.Wait());  // later waits end at once
}

TEST(WorkerClock, ThreadCreationFailsOnRequest) {
  tarvo::threads::FailNextThreads(2);
  auto noop = [](LPVOID) -> DWORD { return 0; };
  for (int i = 0; i < 2; ++i) {
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, noop, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  }
  HANDLE t = CreateThread(nullptr, 0, noop, nullptr, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  CloseHandle(t);
}

}  // namespace
