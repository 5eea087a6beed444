// Workers' beats on the one clock: real waits on the real clock, the test's moves on the virtual.
#include <condition_variable>
#include <mutex>
#include <set>

#include "clock_internal.h"
#include "win_time.h"
#include "worker_clock.h"

namespace tarvo::clock {
namespace {

struct Beats {
  std::mutex lock;
  std::condition_variable moved;
  std::set<Beat*> all;
};

Beats& Registry() {
  static Beats* beats = new Beats;  // outlives every worker, even at process exit
  return *beats;
}

}  // namespace

Beat::Beat(DWORD periodMs) : period_(periodMs ? periodMs : 1), next_(NowTicks() + period_) {
  Beats& b = Registry();
  std::lock_guard<std::mutex> g(b.lock);
  b.all.insert(this);
}

Beat::~Beat() {
  Beats& b = Registry();
  std::lock_guard<std::mutex> g(b.lock);
  b.all.erase(this);
}

bool Beat::Wait() {
  Beats& b = Registry();
  std::unique_lock<std::mutex> g(b.lock);
  waiting_ = true;
  for (;;) {
    if (stopped_) break;
    ULONGLONG now = NowTicks();
    if (now >= next_) {
      next_ += period_;
      waiting_ = false;
      return true;
    }
    if (IsVirtual()) b.moved.wait(g);
    else b.moved.wait_for(g, std::chrono::milliseconds(next_ - now));
  }
  waiting_ = false;
  return false;
}

void Beat::Stop() {
  Beats& b = Registry();
  std::lock_guard<std::mutex> g(b.lock);
  stopped_ = true;
  b.moved.notify_all();
}

bool BeatsSettled() {
  Beats& b = Registry();
  std::lock_guard<std::mutex> g(b.lock);
  ULONGLONG now = NowTicks();
  for (const Beat* beat : b.all)
    if (!beat->stopped_ && !(beat->waiting_ && beat->next_ > now)) return false;
  return true;
}

void WakeBeats() {
  Beats& b = Registry();
  std::lock_guard<std::mutex> g(b.lock);
  b.moved.notify_all();
}

}  // namespace tarvo::clock
