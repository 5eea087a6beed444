// Threads and critical sections over POSIX threads; a thread handle is signalled when it ends.
#include <atomic>
#include <cassert>
#include <memory>

#include "hot_path.h"
#include "kobject.h"
#include "threads_internal.h"
#include "win_threads.h"
#include "worker_clock.h"

namespace tarvo::kernel {
namespace {

// Thread ids are handed out by us, multiples of 4 as on the platform, so CreateThread can report
// the id before the thread runs.
std::atomic<DWORD> g_nextThreadId{0x104};
// Number of coming CreateThread calls that are to fail; set by FailNextThreads.
std::atomic<int> g_failThreads{0};
// Zero means no id yet: RunThread sets it for threads made here, GetCurrentThreadId on first use
// for others.
thread_local DWORD t_threadId = 0;
// Carries the code from the thread's function or ExitThread to ThreadEnd.
thread_local DWORD t_exitCode = 0;

// What a thread handle refers to. Once ended is set nothing clears it, so the handle stays
// signalled for every later wait.
class ThreadObject : public KObject {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignalled(DWORD) const override { return ended; }
  bool ended = false;            // under WaitLock()
  DWORD exitCode = STILL_ACTIVE;  // under WaitLock()
};

// Heap block that carries the arguments into the new thread. RunThread owns it once pthread_create
// succeeds; until then CreateThread does.
struct ThreadStart {
  std::shared_ptr<ThreadObject> thread;
  DWORD id;
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
};

// Runs when the thread's function returns or ExitThread unwinds it.
struct ThreadEnd {
  ThreadObject& thread;
  ~ThreadEnd() {
    // Mutexes are passed on before the end is published, so whoever sees the thread ended finds
    // them already abandoned.
    AbandonOwnedMutexes();
    std::lock_guard<std::mutex> g(WaitLock());
    thread.ended = true;
    thread.exitCode = t_exitCode;
    NotifyWaiters();
  }
};

void* RunThread(void* raw) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  t_threadId = start->id;
  // Declared after start, so it is destroyed first, while start still keeps the thread object
  // alive.
  ThreadEnd end{*start->thread};
  t_exitCode = start->start(start->parameter);
  return nullptr;
}

}  // namespace
}  // namespace tarvo::kernel

using namespace tarvo::kernel;

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // Recursive, because the owner may enter again; each entry then needs its own leave.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&section->Lock, &attr);
  pthread_mutexattr_destroy(&attr);
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  InitializeCriticalSection(section);
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
  [[maybe_unused]] int rc = pthread_mutex_lock(&section->Lock);
  assert(rc == 0);
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  // Also succeeds when the calling thread is already the owner, adding one more entry to undo.
  return pthread_mutex_trylock(&section->Lock) == 0;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
  [[maybe_unused]] int rc = pthread_mutex_unlock(&section->Lock);
  assert(rc == 0 && "left a critical section the thread does not own");
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutex_destroy(&section->Lock);
}

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD flags, LPDWORD threadId) {
  if (flags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // The first test keeps the counter from sinking with every normal call; the value fetch_sub
  // returns then decides, so of two racing calls only one takes the last failure.
  if (tarvo::kernel::g_failThreads > 0 && tarvo::kernel::g_failThreads.fetch_sub(1) > 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>();
  // Kept in a local because RunThread may have freed run by the time the id is reported.
  DWORD id = g_nextThreadId.fetch_add(4);
  auto* run = new ThreadStart{thread, id, start, parameter};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Nobody joins the thread; its end is seen through the ThreadObject instead.
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // Small requests are raised to 64 KB, so 4096 becomes 65536; zero keeps the default size.
  if (stackSize) pthread_attr_setstacksize(&attr, stackSize < 65536 ? 65536 : stackSize);
  pthread_t handle;
  int rc = pthread_create(&handle, &attr, RunThread, run);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // No thread started, so the block is still ours to free.
    delete run;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = id;
  return AddHandle(std::move(thread));
}

TARVO_HOT DWORD WINAPI GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = g_nextThreadId.fetch_add(4);
  return t_threadId;
}

// A fixed value, the same in every thread, not an entry made by AddHandle.
HANDLE WINAPI GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

void WINAPI ExitThread(DWORD exitCode) {
  // Must be stored before the unwinding starts, since ThreadEnd reads it from there.
  t_exitCode = exitCode;
  pthread_exit(nullptr);  // unwinds the stack, so RunThread's ThreadEnd records the code
}

BOOL WINAPI GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = LookupHandleAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The same lock under which ThreadEnd writes the code; until then the caller gets STILL_ACTIVE.
  std::lock_guard<std::mutex> g(WaitLock());
  *exitCode = thread->exitCode;
  return TRUE;
}

void tarvo::threads::FailNextThreads(int count) { tarvo::kernel::g_failThreads = count; }
