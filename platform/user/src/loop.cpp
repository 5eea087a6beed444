// The event loop: taking messages in the platform's order, the one poll, timers and watches.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "hot_path.h"
#include "kobject.h"
#include "user_events.h"
#include "user_internal.h"
#include "win_threads.h"

namespace tarvo::user {
namespace {

// On the virtual clock a thread that watches descriptors (sockets, the display) gives them this
// much real time before the clock jumps to its next timer: a peer's answer on loopback takes far
// less, and a test of a time-out only waits this long once.
constexpr int kVirtualGraceMs = 100;
// The longest single poll; longer waits loop (the clock is re-read each time).
constexpr ULONGLONG kMaxPollMs = 60000;

uint64_t g_timerSequence = 0;  // under the owning queue's lock; any order across queues will do
std::atomic<UINT_PTR> g_threadTimerId{0x7FFF};
std::atomic<int> g_nextWatchId{1};

TARVO_HOT bool InRange(UINT message, UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  if (min <= max) return message >= min && message <= max;
  return message >= min || message <= max;
}

// The earliest due timer passing the filter; its key in *key. Under q.lock.
bool DueTimer(Queue& q, ULONGLONG now, HWND filter, UINT min, UINT max,
              std::pair<HWND, UINT_PTR>* key) {
  if (!InRange(WM_TIMER, min, max)) return false;
  for (const auto& [deadline, seq, hwnd, id] : q.timerOrder) {
    if (deadline > now) return false;
    if (!PassesFilter(hwnd, WM_TIMER, filter, 0, 0)) continue;
    *key = {hwnd, id};
    return true;
  }
  return false;
}

void Schedule(Queue& q, Timer& t, ULONGLONG deadline) {
  q.timerOrder.erase({t.deadline, t.sequence, t.hwnd, t.id});
  t.deadline = deadline;
  q.timerOrder.insert({t.deadline, t.sequence, t.hwnd, t.id});
}

// Moves the later posts that are due into the posted messages, in the order they fell due.
// Under q.lock.
TARVO_HOT void PostDueLater(Queue& q) {
  if (q.later.empty()) return;
  ULONGLONG now = tarvo::clock::NowTicks();
  while (!q.later.empty() && q.later.begin()->first.first <= now) {
    MSG m = q.later.begin()->second;
    m.time = static_cast<DWORD>(now);
    m.pt = Input().cursor;
    q.posted.push_back(m);
    q.later.erase(q.later.begin());
    q.changed |= QS_POSTMESSAGE;
  }
}

TARVO_HOT bool TakePosted(Queue& q, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  std::lock_guard<std::mutex> g(q.lock);
  PostDueLater(q);
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!PassesFilter(it->hwnd, it->message, filter, min, max)) continue;
    *out = *it;
    if (!remove) return true;
    // Mostly the first is taken: a pop is far cheaper than the deque's general erase.
    if (it == q.posted.begin()) q.posted.pop_front();
    else q.posted.erase(it);
    return true;
  }
  if (q.quit && InRange(WM_QUIT, min, max)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), Input().cursor};
    if (remove) q.quit = false;
    return true;
  }
  return false;
}

TARVO_HOT bool TakeInput(Queue& q, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  // Only this thread removes input, so positions stay valid while other threads append.
  for (size_t i = 0;;) {
    InputMessage input;
    {
      std::lock_guard<std::mutex> g(q.lock);
      if (i >= q.input.size()) return false;
      input = q.input[i];
    }
    if (!input.cooked) {
      bool keep = CookInput(input);
      std::lock_guard<std::mutex> g(q.lock);
      if (!keep) {
        q.input.erase(q.input.begin() + static_cast<ptrdiff_t>(i));
        continue;
      }
      input.cooked = true;
      q.input[i] = input;
    }
    if (!PassesFilter(input.msg.hwnd, input.msg.message, filter, min, max)) {
      ++i;
      continue;
    }
    if (remove) {
      {
        std::lock_guard<std::mutex> g(q.lock);
        q.input.erase(q.input.begin() + static_cast<ptrdiff_t>(i));
      }
      if (!DeliverInput(input)) continue;  // eaten by WM_MOUSEACTIVATE
      NoteTakenInput(input.msg);
    }
    *out = input.msg;
    return true;
  }
}

TARVO_HOT bool TakeTimer(Queue& q, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  std::lock_guard<std::mutex> g(q.lock);
  ULONGLONG now = tarvo::clock::NowTicks();
  std::pair<HWND, UINT_PTR> key;
  if (!DueTimer(q, now, filter, min, max, &key)) return false;
  Timer& t = q.timers[key];
  *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc),
             static_cast<DWORD>(now), Input().cursor};
  // Coalesced: however late, one WM_TIMER, and the next period counts from now.
  if (remove) Schedule(q, t, now + t.elapse);
  return true;
}

// Milliseconds until the next timer or later post (0 when one is due), or -1 when there is none.
// Under q.lock.
TARVO_HOT LONGLONG UntilNextTimer(Queue& q) {
  if (q.timerOrder.empty() && q.later.empty()) return -1;
  ULONGLONG deadline = ~ULONGLONG{0};
  if (!q.timerOrder.empty()) deadline = std::get<0>(*q.timerOrder.begin());
  if (!q.later.empty()) deadline = std::min(deadline, q.later.begin()->first.first);
  ULONGLONG now = tarvo::clock::NowTicks();
  return deadline <= now ? 0 : static_cast<LONGLONG>(deadline - now);
}

// Under q.lock.
TARVO_HOT bool HasPending(Queue& q) {
  PostDueLater(q);
  return !q.posted.empty() || !q.sent.empty() || !q.input.empty() || q.quit;
}

// The QS_ bits among `flags` of what the queue holds now; only those asked for are looked at, and
// with `any` the paint is not looked for once something else is there.
TARVO_HOT DWORD QueueHolds(Queue& q, UINT flags, bool any = false) {
  DWORD now = 0;
  {
    std::lock_guard<std::mutex> g(q.lock);
    PostDueLater(q);
    if (!q.posted.empty() || q.quit) now |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!q.sent.empty()) now |= QS_SENDMESSAGE;
    if (flags & QS_INPUT) {
      for (const InputMessage& m : q.input) {
        if (m.kind == InputMessage::Kind::Key) now |= QS_KEY;
        else if (m.raw == WM_MOUSEMOVE) now |= QS_MOUSEMOVE;
        else now |= QS_MOUSEBUTTON;
      }
    }
    if ((flags & QS_TIMER) && !q.timerOrder.empty() &&
        std::get<0>(*q.timerOrder.begin()) <= tarvo::clock::NowTicks())
      now |= QS_TIMER;
  }
  if ((flags & QS_PAINT) && !(any && (now & flags)) && HasPaintFor(q.threadId)) now |= QS_PAINT;
  return now & flags;
}

// One poll over the wake descriptor and the watched ones; runs the callbacks of those ready.
// True when something woke it. The two lists keep their room from poll to poll (a poll inside a
// callback finds them taken and makes its own).
TARVO_HOT bool PollOnce(Queue& q, int timeoutMs) {
  std::vector<pollfd> fds = std::move(q.pollScratch);
  std::vector<std::pair<int, short>> fired = std::move(q.firedScratch);
  fds.clear();
  fired.clear();
  fds.push_back({q.wakeFd, POLLIN, 0});
  // A paused watch keeps its place with a negative descriptor, which poll passes over.
  // A watch whose callback runs (this poll is inside it) sits this one out too.
  for (const Watch& w : q.watches) fds.push_back({w.events && w.callback ? w.fd : -1, w.events, 0});
  int n;
  do {
    n = poll(fds.data(), fds.size(), timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    uint64_t count;
    if (fds[0].revents) (void)!read(q.wakeFd, &count, sizeof count);
    // Callbacks may watch or unwatch: note what fired first.
    for (size_t i = 1; i < fds.size(); ++i)
      if (fds[i].revents) fired.push_back({q.watches[i - 1].id, fds[i].revents});
  }
  for (const auto& [firedId, revents] : fired) {
    int id = firedId;  // a structured binding cannot be captured before C++20 in every compiler
    auto it = std::find_if(q.watches.begin(), q.watches.end(), [id](const Watch& w) { return w.id == id; });
    // Gone, paused (by a callback before it in this round) or running: not called.
    if (it == q.watches.end() || !it->events || !it->callback) continue;
    // Moved out while it runs (it may unwatch or watch, which moves the list), and back after
    // unless its watch has gone meanwhile.
    auto callback = std::move(it->callback);
    it->callback = nullptr;
    const int fd = it->fd;
    callback(fd, revents);
    it = std::find_if(q.watches.begin(), q.watches.end(), [id](const Watch& w) { return w.id == id; });
    if (it != q.watches.end()) it->callback = std::move(callback);
  }
  q.pollScratch = std::move(fds);
  q.firedScratch = std::move(fired);
  return n > 0;
}

TARVO_HOT bool Watching(const Queue& q) {
  return std::any_of(q.watches.begin(), q.watches.end(), [](const Watch& w) { return w.events != 0; });
}

// Descriptors ready now post their messages before the queue is looked at. With none watched
// only the wake descriptor would be read, which the next wait does anyway; on the virtual clock
// the look stays, as it paces a pump that spins while another thread works in real time.
TARVO_HOT void PostReady(Queue& q) {
  if (Watching(q) || tarvo::clock::IsVirtual()) PollOnce(q, 0);
}

}  // namespace

TARVO_HOT bool PassesFilter(HWND hwnd, UINT message, HWND filter, UINT min, UINT max) {
  if (!InRange(message, min, max)) return false;
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return hwnd == nullptr;
  return hwnd == filter || (hwnd && IsChild(filter, hwnd));
}

TARVO_HOT bool WaitForWork(Queue& q, DWORD milliseconds) {
  HandleSentMessages(q);
  LONGLONG timer;
  {
    std::lock_guard<std::mutex> g(q.lock);
    if (HasPending(q)) return false;
    timer = UntilNextTimer(q);
  }
  if (timer == 0) return false;
  LONGLONG limit = milliseconds == INFINITE ? -1 : static_cast<LONGLONG>(milliseconds);
  LONGLONG wait = timer < 0 ? limit : (limit < 0 ? timer : std::min(timer, limit));
  if (tarvo::clock::IsVirtual() && wait >= 0) {
    // Tests never sleep: whatever other sources have at once (or within the grace for watched
    // descriptors) wins; otherwise the clock moves to the next timer or the time-out.
    if (!PollOnce(q, Watching(q) ? kVirtualGraceMs : 0)) tarvo::clock::Advance(wait);
  } else {
    PollOnce(q, wait < 0 ? -1 : static_cast<int>(std::min<ULONGLONG>(wait, kMaxPollMs)));
  }
  HandleSentMessages(q);
  return true;
}

// Takes the next message in the platform's order: sent (handled on the way), posted, quit, input,
// paint, timers.
TARVO_HOT bool TakeMessage(Queue& q, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  HandleSentMessages(q);
  if (TakePosted(q, out, filter, min, max, remove) || TakeInput(q, out, filter, min, max, remove) ||
      TakePaint(q.threadId, out, filter, min, max) || TakeTimer(q, out, filter, min, max, remove)) {
    if (remove) q.last = *out;
    return true;
  }
  return false;
}

void KillWindowTimers(HWND window) {
  Queue& q = ThisQueue();
  std::lock_guard<std::mutex> g(q.lock);
  for (auto it = q.timers.begin(); it != q.timers.end();) {
    if (it->first.first != window) {
      ++it;
      continue;
    }
    q.timerOrder.erase({it->second.deadline, it->second.sequence, window, it->first.second});
    it = q.timers.erase(it);
  }
}

int WatchDescriptor(int fd, short events, std::function<void(int, short)> callback) {
  Queue& q = ThisQueue();
  std::erase_if(q.watches, [fd](const Watch& w) { return w.fd == fd; });
  int id = g_nextWatchId++;
  q.watches.push_back({id, fd, events, std::move(callback)});
  return id;
}

void UnwatchDescriptor(int id) {
  std::erase_if(ThisQueue().watches, [id](const Watch& w) { return w.id == id; });
}

TARVO_HOT bool SetWatchEvents(int id, short events) {
  for (Watch& w : ThisQueue().watches) {
    if (w.id != id) continue;
    w.events = events;
    return true;
  }
  return false;
}

UINT_PTR PostMessageLater(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD delayMs) {
  auto w = window ? Find(window) : nullptr;
  auto q = w ? QueueOf(w->threadId) : nullptr;
  if (!q) return 0;
  static std::atomic<UINT_PTR> lastId{0};
  UINT_PTR id = ++lastId;
  {
    std::lock_guard<std::mutex> g(q->lock);
    q->later[{tarvo::clock::NowTicks() + delayMs, id}] = MSG{window, message, wParam, lParam, 0, {}};
  }
  q->Wake();  // its wait now ends earlier
  return id;
}

bool CancelLaterPost(HWND window, UINT_PTR id) {
  auto w = window ? Find(window) : nullptr;
  auto q = w ? QueueOf(w->threadId) : nullptr;
  if (!q) return false;
  std::lock_guard<std::mutex> g(q->lock);
  return std::erase_if(q->later, [id](const auto& entry) { return entry.first.second == id; }) > 0;
}

}  // namespace tarvo::user

using namespace tarvo::user;

TARVO_HOT BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
  Queue& q = ThisQueue();
  PostReady(q);
  return TakeMessage(q, msg, window, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0);
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  if (window && window != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  Queue& q = ThisQueue();
  PostReady(q);
  while (!TakeMessage(q, msg, window, filterMin, filterMax, true)) WaitForWork(q, INFINITE);
  return msg->message != WM_QUIT;
}

BOOL WINAPI WaitMessage() {
  Queue& q = ThisQueue();
  MSG m;
  if (!TakeMessage(q, &m, nullptr, 0, 0, false)) WaitForWork(q, INFINITE);
  return TRUE;
}

TARVO_HOT DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                       DWORD milliseconds, DWORD wakeMask) {
  if (count > MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<tarvo::kernel::KObject>> objects(count);  // no room when none
  for (DWORD i = 0; i < count; ++i) {
    objects[i] = tarvo::kernel::LookupHandle(handles[i]);
    if (!objects[i] || !objects[i]->IsWaitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
  Queue& q = ThisQueue();
  // Only a wait for objects needs their signals to end its poll.
  if (count) tarvo::kernel::WakeOnSignal(q.wakeFd, true);
  ULONGLONG start = tarvo::clock::NowTicks();
  DWORD result = WAIT_TIMEOUT;
  // Descriptors ready now must post before the queue is looked at; a wait that is allowed to
  // wait polls them itself (at once when they are ready), so only a zero time-out or a wait that
  // returned without polling needs the extra look.
  bool polled = milliseconds != 0;
  for (;;) {
    if (count) {
      DWORD r = tarvo::kernel::WaitForObjects(objects.data(), count, waitAll != FALSE, 0);
      if (r != WAIT_TIMEOUT) {
        result = r;
        break;
      }
    }
    if (!polled) PollOnce(q, 0);
    if (QueueHolds(q, wakeMask, true)) {
      result = WAIT_OBJECT_0 + count;
      break;
    }
    ULONGLONG spent = tarvo::clock::NowTicks() - start;
    if (milliseconds != INFINITE && spent >= milliseconds) break;
    polled = WaitForWork(q, milliseconds == INFINITE ? INFINITE : static_cast<DWORD>(milliseconds - spent));
  }
  if (count) tarvo::kernel::WakeOnSignal(q.wakeFd, false);
  return result;
}

DWORD WINAPI GetQueueStatus(UINT flags) {
  Queue& q = ThisQueue();
  DWORD now = QueueHolds(q, flags);
  std::lock_guard<std::mutex> g(q.lock);
  DWORD changed = q.changed & flags;
  q.changed &= ~flags;
  return (now << 16) | changed;
}

DWORD WINAPI GetMessageTime() { return ThisQueue().last.time; }

DWORD WINAPI GetMessagePos() {
  const POINT& pt = ThisQueue().last.pt;
  return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  std::shared_ptr<Queue> q;
  if (window) {
    auto w = FindOrFail(window);
    if (!w) return 0;
    q = QueueOf(w->threadId);
  } else {
    q = QueueOf(GetCurrentThreadId());
  }
  if (!q) return 0;
  std::lock_guard<std::mutex> g(q->lock);
  // A thread timer keeps its id when restarted by it; otherwise it gets a fresh one.
  if (!window && !q->timers.count({nullptr, id})) id = ++g_threadTimerId;
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  auto [it, fresh] = q->timers.try_emplace({window, id});
  Timer& t = it->second;
  if (fresh) {
    t.hwnd = window;
    t.id = id;
    t.sequence = ++g_timerSequence;
  }
  t.elapse = elapse;
  t.proc = proc;
  Schedule(*q, t, tarvo::clock::NowTicks() + elapse);
  q->changed |= QS_TIMER;
  q->Wake();
  return id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
  std::shared_ptr<Queue> q = QueueOf(GetCurrentThreadId());
  if (window) {
    auto w = Find(window);
    if (w) q = QueueOf(w->threadId);
  }
  if (!q) return FALSE;
  std::lock_guard<std::mutex> g(q->lock);
  auto it = q->timers.find({window, id});
  if (it == q->timers.end()) return FALSE;
  q->timerOrder.erase({it->second.deadline, it->second.sequence, window, id});
  q->timers.erase(it);
  return TRUE;
}

TARVO_HOT LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  WNDPROC proc = nullptr;
  if (!WindowRoute(msg->hwnd, nullptr, &proc)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CallProc(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
