// Kernel objects behind HANDLE values: one table maps handles to shared, typed objects.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "win_types.h"

namespace tarvo::kernel {

// Base of every object a HANDLE can name. Waitable kinds override the wait hooks.
class KObject {
 public:
  virtual ~KObject() = default;
  // Waitable objects: true when a wait by the given thread would be satisfied now; Acquire
  // consumes the signal (auto-reset event, mutex ownership) and returns true when the object was
  // an abandoned mutex. Non-waitable objects are never signalled. Both run under WaitLock().
  virtual bool IsWaitable() const { return false; }
  virtual bool IsSignalled(DWORD threadId) const { return false; }
  virtual bool Acquire(DWORD threadId) { return false; }
};

// The one lock over the state of every waitable object, and the condition its waiters sleep on:
// whoever changes a signal state does it under the lock and then calls NotifyWaiters().
std::mutex& WaitLock();
void NotifyWaiters();
// While registered, NotifyWaiters also counts 1 on this eventfd: a message loop waiting on kernel
// objects and on its queue in one poll learns that a signal changed.
void WakeOnSignal(int eventFd, bool on);
// Blocks until one (or all) of the objects can be acquired, acquires it (them) and returns
// WAIT_OBJECT_0 + index (WAIT_ABANDONED_0 + index), or WAIT_TIMEOUT. On the virtual clock a wait
// that cannot be satisfied at once advances the clock by its time-out and times out.
DWORD WaitForObjects(const std::shared_ptr<KObject>* objects, DWORD count, bool all,
                     DWORD milliseconds);

// Registers an object and returns a fresh handle for it (never NULL or INVALID_HANDLE_VALUE).
HANDLE AddHandle(std::shared_ptr<KObject> object);
// The object behind a handle, or null when the handle is not open.
std::shared_ptr<KObject> LookupHandle(HANDLE handle);
// The object cast to its kind, or null when the handle is not open or of another kind.
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Drops the handle; the object lives on while others hold it. False when not open.
bool RemoveHandle(HANDLE handle);

}  // namespace tarvo::kernel
