// The process-wide handle table and the calls every kernel object shares.
#include "kobject.h"

#include <mutex>
#include <unordered_map>

#include "hot_path.h"

namespace tarvo::kernel {
namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KObject>> objects;
  uintptr_t next = 0x1000;  // multiples of 4, as the platform hands them out
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives static destructors that close handles
  return *table;
}

thread_local DWORD t_lastError = 0;

}  // namespace

HANDLE AddHandle(std::shared_ptr<KObject> object) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KObject> LookupHandle(HANDLE handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle) {
  std::shared_ptr<KObject> doomed;  // destroyed outside the lock: destructors may close handles
  HandleTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

}  // namespace tarvo::kernel

TARVO_HOT DWORD WINAPI GetLastError() { return tarvo::kernel::t_lastError; }
TARVO_HOT void WINAPI SetLastError(DWORD code) { tarvo::kernel::t_lastError = code; }

BOOL WINAPI CloseHandle(HANDLE handle) {
  if (!tarvo::kernel::RemoveHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
