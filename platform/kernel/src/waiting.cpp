// Waiting on kernel objects: one lock and one condition for every waitable object in the process.

#include "kobject.h"

#include <unistd.h>

#include <algorithm>
#include <vector>
#include "win_threads.h"

namespace tarvo::kernel {
namespace {

// Blocks threads until kernel objects can be acquired, the Win32 way. WaitForMultipleObjects
// checks its arguments, turns the handles into shared pointers and passes them to WaitForObjects,
// which runs TryAcquire under WaitLock and again after each wake of the one shared condition.
// NotifyWaiters wakes those threads and also writes to the descriptors registered through
// WakeOnSignal, so that a loop sleeping on a descriptor can notice too.
std::condition_variable& WaitCondition() {
  static auto* condition = new std::condition_variable;  // outlives threads ending at exit
  return *condition;
}

// Acquires what the wait asks for when it can be had now; the result code in *result.
bool TryAcquire(const std::shared_ptr<KObject>* objects, DWORD count, bool all, DWORD self,
                DWORD* result) {
  if (!all) {
    // The lowest signalled index wins and only that object is acquired: with 1 and 2 signalled,
    // the result counts from 1 and object 2 stays untouched.
    for (DWORD i = 0; i < count; ++i) {
      if (!objects[i]->IsSignalled(self)) continue;
      *result = (objects[i]->Acquire(self) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
      return true;
    }
    return false;
  }
  // Everything is tested before anything is acquired, so a failed attempt leaves no object half
  // taken.
  for (DWORD i = 0; i < count; ++i)
    if (!objects[i]->IsSignalled(self)) return false;
  *result = WAIT_OBJECT_0;
  // Runs backwards so that, of several abandoned objects, the lowest index is written last and
  // reported.
  for (DWORD i = count; i-- > 0;)
    if (objects[i]->Acquire(self)) *result = WAIT_ABANDONED_0 + i;
  return true;
}

}  // namespace

std::mutex& WaitLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

struct SignalWatchers {
  std::mutex lock;
  std::vector<int> fds;
};

SignalWatchers& Watchers() {
  static auto* watchers = new SignalWatchers;
  return *watchers;
}

void NotifyWaiters() {
  WaitCondition().notify_all();
  SignalWatchers& w = Watchers();
  std::lock_guard<std::mutex> g(w.lock);
  uint64_t one = 1;
  for (int fd : w.fds) (void)!write(fd, &one, sizeof one);
}

void WakeOnSignal(int eventFd, bool on) {
  SignalWatchers& w = Watchers();
  std::lock_guard<std::mutex> g(w.lock);
  if (on) w.fds.push_back(eventFd);
  else w.fds.erase(std::find(w.fds.begin(), w.fds.end(), eventFd));
}

DWORD WaitForObjects(const std::shared_ptr<KObject>* objects, DWORD count, bool all,
                     DWORD milliseconds) {
  DWORD self = GetCurrentThreadId();
  // Stands unless TryAcquire succeeds, the only case in which it writes the result.
  DWORD result = WAIT_TIMEOUT;
  auto ready = [&] { return TryAcquire(objects, count, all, self, &result); };
  std::unique_lock<std::mutex> lock(WaitLock());
  if (milliseconds == INFINITE) {
    WaitCondition().wait(lock, ready);
  } else if (tarvo::clock::IsVirtual()) {
    // Tests never wait for real: what does not hold now times out, the clock moving on.
    if (!ready()) {
      // The clock moves without WaitLock held, as the mutex is not recursive.
      lock.unlock();
      tarvo::clock::Advance(milliseconds);
    }
  } else {
    // One fixed deadline, so wakes that bring nothing do not lengthen the wait; 0 still tests the
    // objects once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    WaitCondition().wait_until(lock, deadline, ready);
  }
  return result;
}

}  // namespace tarvo::kernel

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                    DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // These references keep the objects alive while the thread sleeps.
  std::shared_ptr<tarvo::kernel::KObject> objects[MAXIMUM_WAIT_OBJECTS];
  for (DWORD i = 0; i < count; ++i) {
    objects[i] = tarvo::kernel::LookupHandle(handles[i]);
    // One bad handle fails the whole call before any object is acquired.
    if (!objects[i] || !objects[i]->IsWaitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
  return tarvo::kernel::WaitForObjects(objects, count, waitAll != FALSE, milliseconds);
}

DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}
