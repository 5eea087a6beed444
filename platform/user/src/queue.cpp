// Per-thread message queues: posting, sending within and across threads, quitting.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <unordered_map>

#include "hot_path.h"
#include "user_internal.h"
#include "win_threads.h"

namespace tarvo::user {
namespace {

struct Registry {
  std::mutex lock;
  std::unordered_map<DWORD, std::weak_ptr<Queue>> queues;
};

Registry& Queues() {
  static auto* registry = new Registry;  // outlives threads ending at exit
  return *registry;
}

// The calling thread's queue by a plain pointer: a thread-local of a trivial type is read
// without the initialisation check the holder's needs, and every call of the loop asks for it.
thread_local Queue* t_current = nullptr;

// Owns the calling thread's queue; unregisters it when the thread ends.
struct QueueHolder {
  std::shared_ptr<Queue> queue;
  ~QueueHolder() {
    if (!queue) return;
    DropThreadWindows(queue->threadId);
    // A sender holds the queue alive while it waits, so the release cannot wait for ~Queue.
    queue->Close();
    {
      std::lock_guard<std::mutex> g(Queues().lock);
      Queues().queues.erase(queue->threadId);
    }
    t_current = nullptr;
  }
};

thread_local QueueHolder t_queue;

// Blocks on the calling thread's wake descriptor until the reply comes (handling sends meanwhile).
bool AwaitReply(Queue& q, SentMessage& sm, DWORD timeout) {
  ULONGLONG start = tarvo::clock::NowTicks();
  for (;;) {
    {
      std::lock_guard<std::mutex> g(q.lock);
      if (sm.done) return true;
    }
    HandleSentMessages(q);
    {
      // A handled message may have waited on this queue itself and used up the reply's wake.
      std::lock_guard<std::mutex> g(q.lock);
      if (sm.done) return true;
    }
    int wait = -1;
    if (timeout != INFINITE) {
      // Another thread's progress is real time, so this wait reads the real clock.
      ULONGLONG spent = tarvo::clock::IsVirtual() ? 0 : tarvo::clock::NowTicks() - start;
      if (spent >= timeout) return false;
      wait = static_cast<int>(timeout - spent);
    }
    pollfd p{q.wakeFd, POLLIN, 0};
    int n = poll(&p, 1, wait);
    if (n < 0 && errno != EINTR) return false;
    uint64_t count;
    if (n > 0) (void)!read(q.wakeFd, &count, sizeof count);
    if (n == 0 && timeout != INFINITE && tarvo::clock::IsVirtual()) return false;
  }
}

enum class SendOutcome { kAnswered, kTimedOut, kGone };

SendOutcome SendAcross(Queue& self, Queue& target, HWND window, UINT message, WPARAM wParam,
                       LPARAM lParam, DWORD timeout, LRESULT* answer) {
  auto sm = std::make_shared<SentMessage>();
  *sm = SentMessage{window, message, wParam, lParam};
  sm->sender = QueueOf(self.threadId);
  {
    std::lock_guard<std::mutex> g(target.lock);
    if (target.closed) return SendOutcome::kGone;
    target.sent.push_back(sm);
    target.sentWaiting = true;
    target.changed |= QS_SENDMESSAGE;
  }
  target.Wake();
  if (!AwaitReply(self, *sm, timeout)) {
    {
      std::lock_guard<std::mutex> g(target.lock);
      std::erase(target.sent, sm);
      target.sentWaiting = !target.sent.empty();
    }
    // The receiver may have taken it already: its answer must not count any more.
    std::lock_guard<std::mutex> g(self.lock);
    sm->abandoned = true;
    return SendOutcome::kTimedOut;
  }
  std::lock_guard<std::mutex> g(self.lock);
  *answer = sm->result;
  return sm->unanswered ? SendOutcome::kGone : SendOutcome::kAnswered;
}

}  // namespace

Queue::~Queue() {
  Close();
  if (wakeFd >= 0) close(wakeFd);
}

void Queue::Close() {
  std::deque<std::shared_ptr<SentMessage>> pending;
  {
    std::lock_guard<std::mutex> g(lock);
    closed = true;
    pending.swap(sent);
    sentWaiting = false;
  }
  // Senders still waiting on this thread get 0, as for a window whose thread ended.
  for (auto& sm : pending) {
    {
      std::lock_guard<std::mutex> g(sm->sender->lock);
      sm->result = 0;
      sm->unanswered = true;
      sm->done = true;
    }
    sm->sender->Wake();
  }
}

void Queue::Wake() {
  uint64_t one = 1;
  (void)!write(wakeFd, &one, sizeof one);
}

TARVO_HOT Queue* TryThisQueue() {
  if (t_current) return t_current;
  if (!t_queue.queue) {
    int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) return nullptr;
    auto q = std::make_shared<Queue>();
    q->threadId = GetCurrentThreadId();
    q->wakeFd = wakeFd;
    std::lock_guard<std::mutex> g(Queues().lock);
    Queues().queues[q->threadId] = q;
    t_queue.queue = std::move(q);
  }
  t_current = t_queue.queue.get();
  return t_current;
}

TARVO_HOT Queue& ThisQueue() {
  Queue* q = TryThisQueue();
  assert(q);  // a thread of windows without a descriptor to wait on cannot go on
  return *q;
}

std::shared_ptr<Queue> QueueOf(DWORD threadId) {
  if (threadId == GetCurrentThreadId()) {
    ThisQueue();
    return t_queue.queue;
  }
  std::lock_guard<std::mutex> g(Queues().lock);
  auto it = Queues().queues.find(threadId);
  return it == Queues().queues.end() ? nullptr : it->second.lock();
}

TARVO_HOT void HandleSentMessages(Queue& q) {
  for (;;) {
    // One seen late is handled at the next look: its sender's wake ends the wait before it.
    if (!q.sentWaiting.load(std::memory_order_acquire)) return;
    std::shared_ptr<SentMessage> sm;
    {
      std::lock_guard<std::mutex> g(q.lock);
      if (q.sent.empty()) return;
      sm = q.sent.front();
      q.sent.pop_front();
      q.sentWaiting = !q.sent.empty();
    }
    ++q.inSend;
    LRESULT result = 0;
    if (auto w = Find(sm->hwnd)) {
      CallSendHooks(sm->hwnd, sm->message, sm->wParam, sm->lParam, true);
      result = CallProc(w->proc, sm->hwnd, sm->message, sm->wParam, sm->lParam);
    }
    --q.inSend;
    Queue& sender = *sm->sender;
    std::lock_guard<std::mutex> g(sender.lock);
    if (sm->abandoned) continue;
    sm->result = result;
    sm->done = true;
    sender.Wake();
  }
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PDWORD_PTR none = nullptr;
  return SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, INFINITE, none);
}

TARVO_HOT bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD self = GetCurrentThreadId();
  DWORD thread = self;
  if (window && !WindowRoute(window, &thread, nullptr)) {
    if (IsRemote(window)) return RemotePost(window, message, wParam, lParam);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // The own queue needs no hold on it: it lives as long as its thread.
  std::shared_ptr<Queue> other = thread == self ? nullptr : QueueOf(thread);
  Queue* q = thread == self ? TryThisQueue() : other.get();
  if (!q) return false;
  MSG m{window, message, wParam, lParam, GetTickCount(), Input().cursor};
  {
    std::lock_guard<std::mutex> g(q->lock);
    q->posted.push_back(m);
    q->changed |= QS_POSTMESSAGE;
  }
  // The posting thread itself is not waiting, and looks at its queue before it next waits.
  if (thread != self) q->Wake();
  return true;
}

}  // namespace tarvo::user

using namespace tarvo::user;

LRESULT WINAPI SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT flags, UINT timeout, PDWORD_PTR result) {
  (void)flags;
  auto w = Find(window);
  if (!w) {
    LRESULT answer = 0;
    if (!IsRemote(window)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (!RemoteSend(window, message, wParam, lParam, timeout, &answer)) return 0;
    if (result) *result = static_cast<DWORD_PTR>(answer);
    return result ? 1 : answer;
  }
  LRESULT answer = 0;
  if (w->threadId == GetCurrentThreadId()) {
    CallSendHooks(window, message, wParam, lParam, false);
    answer = CallProc(w->proc, window, message, wParam, lParam);
  } else {
    auto target = QueueOf(w->threadId);
    SendOutcome outcome = target ? SendAcross(ThisQueue(), *target, window, message, wParam, lParam,
                                              timeout, &answer)
                                 : SendOutcome::kGone;
    if (outcome != SendOutcome::kAnswered) {
      SetLastError(outcome == SendOutcome::kTimedOut ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  if (result) *result = static_cast<DWORD_PTR>(answer);
  return result ? 1 : answer;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Send(window, message, wParam, lParam);
}

TARVO_HOT BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT))
      Post(top, message, wParam, lParam);
    return TRUE;
  }
  return Post(window, message, wParam, lParam) ? TRUE : FALSE;
}

BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  auto q = QueueOf(threadId);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  MSG m{nullptr, message, wParam, lParam, GetTickCount(), {}};
  {
    std::lock_guard<std::mutex> g(q->lock);
    q->posted.push_back(m);
    q->changed |= QS_POSTMESSAGE;
  }
  q->Wake();
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  Queue& q = ThisQueue();
  std::lock_guard<std::mutex> g(q.lock);
  q.quit = true;
  q.quitCode = exitCode;
}

BOOL WINAPI InSendMessage() { return ThisQueue().inSend > 0; }
