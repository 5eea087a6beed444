// The global and local heaps: fixed blocks are their own address, moveable ones a handle to lock.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "win_memory.h"

namespace {

// Hands out memory blocks and finds them again through one process-wide map from handle to Block
// record, guarded by the heap's mutex. A fixed block's handle is its data address, while a
// moveable block's handle is the address of its record, so the data can be relocated without the
// handle changing. Locking a moveable block counts up and pins its data against reallocation until
// the count returns to zero. Calls given an unknown handle set ERROR_INVALID_HANDLE. The Local
// calls forward to the Global ones.
struct Block {
  char* data;
  SIZE_T size;
  bool moveable;
  DWORD locks;
};

// Keyed by the value handed out: the data address of a fixed block, the Block of a moveable one.
struct Heap {
  std::mutex lock;
  std::unordered_map<const void*, Block*> blocks;
};

// Largest size GlobalAlloc accepts; 0 means no limit. It is atomic because it is read without the
// heap lock.
std::atomic<SIZE_T> g_blockLimit{0};

// The heap is never deleted, so static destructors that still free blocks at exit find it intact.
Heap& TheHeap() {
  static auto* heap = new Heap;
  return *heap;
}

// calloc/realloc of at least one byte, so a zero-sized block still has an address. A new zeroed
// block comes from calloc, which leaves a large block's fresh pages untouched.
char* Reserve(char* old, SIZE_T oldSize, SIZE_T bytes, bool zero) {
  if (!old && zero) return static_cast<char*>(std::calloc(bytes ? bytes : 1, 1));
  auto* data = static_cast<char*>(std::realloc(old, bytes ? bytes : 1));
  // Clears just the added tail: growing 16 bytes to 24 zeroes bytes 16 to 23. On failure realloc
  // leaves the old block valid, so callers can keep their record as it was.
  if (data && zero && bytes > oldSize) std::memset(data + oldSize, 0, bytes - oldSize);
  return data;
}

Block* Find(Heap& heap, const void* handle) {
  auto it = heap.blocks.find(handle);
  return it == heap.blocks.end() ? nullptr : it->second;
}

}  // namespace

void tarvo::memory::LimitGlobalBlocks(SIZE_T bytes) { g_blockLimit = bytes; }

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  const SIZE_T limit = g_blockLimit;
  char* data = limit && bytes > limit ? nullptr : Reserve(nullptr, 0, bytes, flags & GMEM_ZEROINIT);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* block = new Block{data, bytes, (flags & GMEM_MOVEABLE) != 0, 0};
  // GlobalLock, GlobalFree and the rest look blocks up by this value, so it must match what the
  // caller receives.
  const void* key = block->moveable ? static_cast<const void*>(block) : data;
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  heap.blocks[key] = block;
  return const_cast<void*>(key);
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  Block* block = Find(heap, memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Fixed blocks are never counted: their address is already the handle.
  if (block->moveable) ++block->locks;
  return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  Block* block = Find(heap, memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // With two locks, the first unlock leaves 1 and returns TRUE; the second reaches 0 and returns
  // FALSE with NO_ERROR, which tells it apart from a bad handle. A fixed block or one not locked
  // also ends there.
  if (block->locks > 0 && --block->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  auto it = heap.blocks.find(memory);
  if (it == heap.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  // The data goes first, as its address is held in the record deleted next.
  std::free(it->second->data);
  delete it->second;
  heap.blocks.erase(it);
  return nullptr;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  Block* block = Find(heap, memory);
  if (!block) SetLastError(ERROR_INVALID_HANDLE);
  return block ? block->size : 0;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID pointer) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  // A moveable block isn't keyed by its data address, so this walks the whole map. The pointer
  // must be the start of the data, not an address inside it.
  for (const auto& [key, block] : heap.blocks)
    if (block->data == pointer) return const_cast<void*>(key);
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  Block* block = Find(heap, memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool grows = bytes > block->size;
  // A moveable block may move while unlocked, whatever the flags; a fixed one needs GMEM_MOVEABLE,
  // since its handle may change.
  bool mayMove = block->moveable ? block->locks == 0 : (flags & GMEM_MOVEABLE) != 0;
  if (!mayMove) {
    if (grows) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    block->size = bytes;  // shrinks in place: the address stays what the caller holds
    return memory;
  }
  char* data = Reserve(block->data, block->size, bytes, flags & GMEM_ZEROINIT);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->data = data;
  block->size = bytes;
  if (block->moveable) return memory;
  // Erase before insert: realloc may return the same address, and erasing afterwards would then
  // drop the new entry.
  heap.blocks.erase(memory);
  heap.blocks[data] = block;
  return data;
}

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
HLOCAL WINAPI LocalFree(HLOCAL memory) { return GlobalFree(memory); }
