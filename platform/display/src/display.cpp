// The one display of the process: chosen once, fed the windows' damage, pumped by the event loop.
#include <poll.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>

#include "display.h"
#include "user_events.h"
#include "win_process.h"
#include "win_user.h"

namespace tarvo::display {
namespace {

struct State {
  std::unique_ptr<Presenter> presenter;
  int tickFd = -1;
  int watchId = -1;
  int intervalMs = 0;
  std::atomic<int64_t> lastShownMs{0};  // when a present last showed something
  std::atomic<bool> hurried{false};      // the next tick is due at once
};

State& Display() {
  static auto* state = new State;
  return *state;
}

void FallBack();

// The monotonic clock in milliseconds: the tick is real time, whatever clock the windows use.
int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// Takes up the end of the presenter's opening, waiting for it when asked: one that could not open
// gives way to headless. False while the opening is still under way (not waiting).
bool Settled(bool wait) {
  Presenter* p = Display().presenter.get();
  if (!p) return true;
  const std::shared_future<bool> opened = p->Opened();
  if (!wait && opened.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  if (!opened.get()) FallBack();
  return true;
}

// The program runs on regardless: nobody sees it, the lobby and the server still reach it.
void FallBack() {
  OutputDebugStringA("display: no SDL window, running headless\n");
  Start(MakeHeadless());
}

bool Named(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v;
}

// While the output opens, the tick looks again this soon: the window is shown as soon as it is
// open, not up to an interval later.
constexpr long kOpeningPollNs = 1000000L;

// The next tick at `nanoseconds` from now, the interval kept.
void TickIn(State& s, long nanoseconds) {
  itimerspec next{};
  next.it_interval.tv_nsec = static_cast<long>(s.intervalMs) * 1000000L;
  next.it_value.tv_nsec = nanoseconds;
  timerfd_settime(s.tickFd, 0, &next, nullptr);
}

// SDL has no descriptor for its events, so a periodic timer stands for one in the loop's poll:
// the loop wakes every interval while an SDL display runs, pumps its input and presents. The cost:
// at 10 ms, a hundred short wake-ups a second while idle, and input waits up to 10 ms. False when
// the timer cannot be made (no descriptor left): the output would never be pumped.
bool StartTicking(State& s, int milliseconds) {
  s.tickFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (s.tickFd < 0) {
    OutputDebugStringA(("display: no timer to pump the output: " + std::string(std::strerror(errno)) + "\n").c_str());
    return false;
  }
  itimerspec every{};
  every.it_interval.tv_nsec = static_cast<long>(milliseconds) * 1000000L;
  every.it_value = every.it_interval;
  timerfd_settime(s.tickFd, 0, &every, nullptr);
  s.watchId = user::WatchDescriptor(s.tickFd, POLLIN, [](int fd, short) {
    uint64_t expirations;
    while (read(fd, &expirations, sizeof expirations) == sizeof expirations) {
    }
    // A watch must not wait: an output still opening is looked at again shortly. Damage meanwhile
    // waits for the first tick after the opening, so a hurry already spent is over.
    if (!Settled(false)) {
      Display().hurried = false;
      TickIn(Display(), kOpeningPollNs);
      return;
    }
    if (Presenter* p = Current()) {
      // Shown before the input is pumped: following a changed cursor may wait on the server.
      if (p->Present()) Display().lastShownMs = NowMs();
      Display().hurried = false;
      p->PumpEvents();
    }
  });
  s.intervalMs = milliseconds;
  return true;
}

// Damage after a quiet spell (or before anything was shown) is shown at the loop's next wait
// instead of the next tick, up to an interval later; the timer's phase restarts there. Damage
// within an interval of the last present waits for the tick, which keeps presents to one an
// interval.
void Hurry(State& s) {
  if (s.tickFd < 0 || s.hurried || NowMs() - s.lastShownMs < s.intervalMs || s.hurried.exchange(true)) return;
  TickIn(s, 1);
}

}  // namespace

Kind ChooseKind() {
  if (const char* v = std::getenv("TARVO_DISPLAY"); v && *v) {
    return std::strcmp(v, "sdl") == 0 ? Kind::Sdl : Kind::Headless;
  }
  return Named("DISPLAY") || Named("WAYLAND_DISPLAY") ? Kind::Sdl : Kind::Headless;
}

bool Start(std::unique_ptr<Presenter> presenter) {
  Stop();
  if (!presenter->Start(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))) return false;
  State& s = Display();
  if (int interval = presenter->PumpInterval(); interval > 0 && !StartTicking(s, interval)) {
    presenter->Stop();
    return false;
  }
  s.presenter = std::move(presenter);
  user::SetScreenDamageHandler([](const RECT& screen) {
    if (Presenter* p = Current()) {
      p->MarkDirty(screen);
      Hurry(Display());
    }
  });
  // An output with input of its own has a person at it once it has opened: asking waits for that.
  if (s.presenter->PumpInterval() > 0)
    user::SetPersonPresent(s.presenter->Opened());
  else
    user::SetPersonPresent(false);
  // An opening thread still running at the program's end is waited for, not left to the exit.
  [[maybe_unused]] static const int awaitedAtExit = std::atexit([] {
    if (Presenter* p = Current()) p->AwaitOpening();
  });
  return true;
}

void StartMeanwhile(Kind kind) {
  if (kind == Kind::Headless)
    Start(MakeHeadless());
  else if (auto sdl = MakeSdl(); !sdl || !Start(std::move(sdl)))
    FallBack();
}

Kind Start(Kind kind) {
  StartMeanwhile(kind);
  Settled(true);
  return Current()->PumpInterval() > 0 ? Kind::Sdl : Kind::Headless;  // only SDL's is pumped
}

void Stop() {
  State& s = Display();
  if (!s.presenter) return;
  user::SetScreenDamageHandler(nullptr);
  user::SetPersonPresent(false);
  if (s.watchId >= 0) user::UnwatchDescriptor(s.watchId);
  if (s.tickFd >= 0) close(s.tickFd);
  s.watchId = s.tickFd = -1;
  s.intervalMs = 0;
  s.hurried = false;  // a next display's timer starts unhurried
  s.presenter->Stop();
  s.presenter.reset();
}

Presenter* Current() { return Display().presenter.get(); }

Image Snapshot() {
  Settled(true);
  if (!Current()) Start(MakeHeadless());
  Current()->Present();
  return Current()->Screen();
}

}  // namespace tarvo::display
