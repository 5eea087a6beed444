// Events and mutexes, with the process's namespace of named objects.
#include <map>
#include <string>
#include <vector>

#include "kobject.h"
#include "threads_internal.h"
#include "win_threads.h"

namespace tarvo::kernel {
namespace {

// Events and mutexes answer IsSignalled, whether a given thread may take the object, and Acquire,
// which takes it without checking again, so a caller has to hold WaitLock() across both. Creation
// goes through CreateNamed, which keeps weak references in a process-wide map under its own lock,
// so a name does not keep its object alive. Code that makes an object available changes its state
// under WaitLock() and calls NotifyWaiters() while still holding it. Where both locks are needed,
// the names lock is taken first and WaitLock() second.
class EventObject : public KObject {
 public:
  EventObject(bool manual, bool signalled) : manual(manual), signalled(signalled) {}
  bool IsWaitable() const override { return true; }
  bool IsSignalled(DWORD) const override { return signalled; }
  bool Acquire(DWORD) override {
    // Taking an auto-reset event consumes the signal, so one SetEvent lets one waiter through; a
    // manual event stays signalled until ResetEvent.
    if (!manual) signalled = false;
    return false;
  }
  const bool manual;
  bool signalled;  // under WaitLock()
};

class MutexObject : public KObject, public std::enable_shared_from_this<MutexObject> {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignalled(DWORD thread) const override { return owner == 0 || owner == thread; }
  bool Acquire(DWORD thread) override;
  DWORD owner = 0;  // under WaitLock(), as are the two below
  DWORD depth = 0;
  bool abandoned = false;
};

// Mutexes the thread has acquired (some possibly released since), for abandonment at its end.
thread_local std::vector<std::weak_ptr<MutexObject>> t_owned;

// Returns true when the previous owner ended while holding the mutex. A caller other than the
// owner must have seen IsSignalled return true, since the owner is overwritten here unchecked.
bool MutexObject::Acquire(DWORD thread) {
  if (owner == thread) {
    ++depth;
    return false;
  }
  owner = thread;
  depth = 1;
  // Entries are not removed on release, so those whose mutex is gone are dropped here.
  std::erase_if(t_owned, [](const std::weak_ptr<MutexObject>& m) { return m.expired(); });
  t_owned.push_back(weak_from_this());
  bool wasAbandoned = abandoned;
  // Abandonment is reported once, to the first thread that takes the mutex afterwards.
  abandoned = false;
  return wasAbandoned;
}

// Named objects of the process; a name is free again once its object is gone.
struct Names {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<KObject>> objects;
};

Names& TheNames() {
  // Allocated once and never destroyed, so calls made during static destruction still find a live
  // map.
  static auto* names = new Names;
  return *names;
}

// Creates (or finds by name) an object of kind T; sets the last error as the platform does.
template <class T, class Make>
HANDLE CreateNamed(LPCSTR name, Make make) {
  if (!name || !*name) {
    SetLastError(ERROR_SUCCESS);
    return AddHandle(make());
  }
  Names& names = TheNames();
  std::lock_guard<std::mutex> g(names.lock);
  // An unknown name gets an empty slot here, and an expired slot is reused; in both cases lock()
  // below yields null and a new object is made.
  std::weak_ptr<KObject>& slot = names.objects[name];
  if (auto existing = slot.lock()) {
    if (!std::dynamic_pointer_cast<T>(existing)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return AddHandle(std::move(existing));
  }
  std::shared_ptr<KObject> object = make();
  slot = object;
  SetLastError(ERROR_SUCCESS);
  return AddHandle(std::move(object));
}

}  // namespace

// Must run on the ending thread itself, because both t_owned and the thread id are those of the
// caller.
void AbandonOwnedMutexes() {
  DWORD self = GetCurrentThreadId();
  std::lock_guard<std::mutex> g(WaitLock());
  for (auto& weak : t_owned) {
    auto mutex = weak.lock();
    // A mutex may have been released, taken by another thread or listed twice; the owner test
    // skips such entries.
    if (!mutex || mutex->owner != self) continue;
    mutex->owner = 0;
    mutex->depth = 0;
    mutex->abandoned = true;
  }
  t_owned.clear();
  NotifyWaiters();
}

}  // namespace tarvo::kernel

using namespace tarvo::kernel;

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState,
                           LPCSTR name) {
  return CreateNamed<EventObject>(
      name, [&] { return std::make_shared<EventObject>(manualReset, initialState); });
}

HANDLE WINAPI OpenEventA(DWORD, BOOL, LPCSTR name) {
  Names& names = TheNames();
  std::lock_guard<std::mutex> g(names.lock);
  auto it = name ? names.objects.find(name) : names.objects.end();
  std::shared_ptr<KObject> object = it == names.objects.end() ? nullptr : it->second.lock();
  if (!object || !std::dynamic_pointer_cast<EventObject>(object)) {
    SetLastError(object ? ERROR_INVALID_HANDLE : ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return AddHandle(std::move(object));
}

static BOOL SetEventState(HANDLE handle, bool signalled) {
  auto event = LookupHandleAs<EventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(WaitLock());
  event->signalled = signalled;
  // Only setting can satisfy a wait, so a reset wakes nobody.
  if (signalled) NotifyWaiters();
  return TRUE;
}

BOOL WINAPI SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL WINAPI ResetEvent(HANDLE event) { return SetEventState(event, false); }

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  // The creator's initial ownership applies only to a new mutex, never to an existing name.
  return CreateNamed<MutexObject>(name, [&] {
    auto mutex = std::make_shared<MutexObject>();
    if (initialOwner) {
      std::lock_guard<std::mutex> g(WaitLock());
      mutex->Acquire(GetCurrentThreadId());
    }
    return mutex;
  });
}

BOOL WINAPI ReleaseMutex(HANDLE handle) {
  auto mutex = LookupHandleAs<MutexObject>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(WaitLock());
  if (mutex->owner != GetCurrentThreadId()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  // Each acquire needs its own release: at depth 2 the first call leaves the owner in place, and
  // the second frees the mutex and wakes the waiters.
  if (--mutex->depth == 0) {
    mutex->owner = 0;
    NotifyWaiters();
  }
  return TRUE;
}
