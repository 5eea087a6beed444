// The process's own pages: anonymous mappings, huge pages where a region can hold them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "win_memory.h"

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

struct Regions {
  std::mutex lock;
  std::unordered_map<void*, size_t> sizes;  // by start: what munmap needs
};

Regions& TheRegions() {
  static auto* regions = new Regions;
  return *regions;
}

size_t PageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

// `bytes` (whole pages) of fresh memory; a region of a huge page or more starts on a huge-page
// boundary, so that its whole 2 MB stretches can be huge pages (the rest stays in small pages).
void* MapRegion(size_t bytes) {
  if (bytes < kHugePage) {
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return at == MAP_FAILED ? nullptr : at;
  }
  void* wide = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (wide == MAP_FAILED) return nullptr;
  auto* start = static_cast<char*>(wide);
  auto* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1));
  if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
  const size_t tail = static_cast<size_t>(start + kHugePage - aligned);  // what the head did not take
  if (tail) munmap(aligned + bytes, tail);
  // Only advice: without huge pages the region works the same, a fault per page.
  madvise(aligned, bytes, MADV_HUGEPAGE);
  return aligned;
}

}  // namespace

LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD type, DWORD protect) {
  if (address || bytes == 0 || type != (MEM_COMMIT | MEM_RESERVE) || protect != PAGE_READWRITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t page = PageSize();
  if (bytes > SIZE_MAX - 2 * kHugePage) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const size_t whole = (bytes + page - 1) / page * page;
  void* at = MapRegion(whole);
  if (!at) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Regions& r = TheRegions();
  std::lock_guard<std::mutex> g(r.lock);
  r.sizes[at] = whole;
  return at;
}

BOOL WINAPI VirtualFree(LPVOID address, SIZE_T size, DWORD type) {
  if (!address || size != 0 || type != MEM_RELEASE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t bytes = 0;
  {
    Regions& r = TheRegions();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.sizes.find(address);
    if (it == r.sizes.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    bytes = it->second;
    r.sizes.erase(it);
  }
  munmap(address, bytes);
  return TRUE;
}
