// Kernel objects behind HANDLE values: one table maps handles to shared, typed objects.
#pragma once

#include <memory>

#include "win_types.h"

namespace tarvo::kernel {

// Base of every object a HANDLE can name. Waitable kinds override the wait hooks.
class KObject {
 public:
  virtual ~KObject() = default;
  // Waitable objects: true when a wait would be satisfied now; Acquire consumes the signal
  // (auto-reset event, mutex ownership). Non-waitable objects are never signalled.
  virtual bool IsWaitable() const { return false; }
  virtual bool IsSignalled() const { return false; }
  virtual void Acquire() {}
};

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
