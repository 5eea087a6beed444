// Lazy, once-only binding of the compression library, and the compressed-buffer form.
#include "compress.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

using ZipCompressFn = DWORD (*)(BYTE*, DWORD, const BYTE*, DWORD, int);
using ZipUncompressFn = DWORD (*)(BYTE*, DWORD, const BYTE*, DWORD);

// Binder state, one set per process. The handle and the failed flag are read before the lock,
// so they are atomic; the entries are written before the handle is published.
std::atomic<HMODULE> g_module{nullptr};
std::atomic<bool> g_failed{false};
ZipCompressFn g_compress = nullptr;
ZipUncompressFn g_uncompress = nullptr;
// Folder of the library; empty means the system's search order finds it.
const char g_libraryFolder[MAX_PATH] = "";

// The lock, created on first use; a function-local static makes that creation safe on any thread.
CRITICAL_SECTION& BinderLock() {
  struct Lock {
    CRITICAL_SECTION section;
    Lock() { InitializeCriticalSection(&section); }
  };
  static Lock lock;
  return lock.section;
}

// Loads and resolves under the lock; on any failure the failed flag is set for good.
bool BindLocked() {
  char file[MAX_PATH + 32];
  if (g_libraryFolder[0])
    std::snprintf(file, sizeof file, "%s\\RORerizeru.dll", g_libraryFolder);
  else
    std::snprintf(file, sizeof file, "RORerizeru.dll");
  HMODULE module = LoadLibraryA(file);
  if (!module) {
    g_failed = true;
    return false;
  }
  auto compress = tarvo::modules::EntryAs<ZipCompressFn>(GetProcAddress(module, "TW_ZIPCompress"));
  auto uncompress = tarvo::modules::EntryAs<ZipUncompressFn>(GetProcAddress(module, "TW_ZIPUncompress"));
  if (!compress || !uncompress) {
    g_failed = true;
    FreeLibrary(module);
    return false;
  }
  g_compress = compress;
  g_uncompress = uncompress;
  g_module.store(module, std::memory_order_release);
  return true;
}

}  // namespace

BOOL LoadCompressLibrary() {
  if (g_module.load(std::memory_order_acquire)) return TRUE;
  if (g_failed) return FALSE;
  CRITICAL_SECTION& lock = BinderLock();
  EnterCriticalSection(&lock);
  bool bound = g_module.load(std::memory_order_acquire) != nullptr || (!g_failed && BindLocked());
  LeaveCriticalSection(&lock);
  return bound ? TRUE : FALSE;
}

DWORD CallZipCompress(BYTE* target, DWORD capacity, const BYTE* source, DWORD length, int level) {
  if (!LoadCompressLibrary()) return 0;
  return g_compress(target, capacity, source, length, level);
}

DWORD CallZipUncompress(BYTE* target, DWORD capacity, const BYTE* source, DWORD length) {
  if (!LoadCompressLibrary()) return 0;
  return g_uncompress(target, capacity, source, length);
}

BYTE* CompressBuffer(const BYTE* data, DWORD* size, int level, DWORD headerRoom) {
  if (!data || !size || *size < kMinCompressSize || *size > kMaxUncompressedSize || level == -2)
    return nullptr;
  const DWORD length = *size;
  const DWORD capacity = length + length / 100 + 12;
  // Bounded above by the size cap, so this sum cannot overflow for any headerRoom we accept.
  if (headerRoom > kMaxUncompressedSize) return nullptr;
  BYTE* buffer = new (std::nothrow) BYTE[size_t{headerRoom} + kCompressedHeaderSize + capacity];
  if (!buffer) return nullptr;
  DWORD packed = CallZipCompress(buffer + headerRoom + kCompressedHeaderSize, capacity, data,
                                 length, level);
  if (packed == 0 || packed > capacity) {
    delete[] buffer;
    return nullptr;
  }
  const BYTE stated[4] = {BYTE(length), BYTE(length >> 8), BYTE(length >> 16), BYTE(length >> 24)};
  std::memcpy(buffer + headerRoom, stated, sizeof stated);
  *size = packed + kCompressedHeaderSize;
  return buffer;
}

BYTE* UncompressBuffer(const BYTE* buffer, DWORD* size) {
  if (!buffer || !size || *size < kCompressedHeaderSize) return nullptr;
  const DWORD stated = DWORD{buffer[0]} | DWORD{buffer[1]} << 8 | DWORD{buffer[2]} << 16 |
                       DWORD{buffer[3]} << 24;
  if (stated == 0 || stated > kMaxUncompressedSize) return nullptr;
  // Without the library nothing can come of it: allocate nothing.
  if (!LoadCompressLibrary()) return nullptr;
  BYTE* out = new (std::nothrow) BYTE[stated];
  if (!out) return nullptr;
  DWORD unpacked = CallZipUncompress(out, stated, buffer + kCompressedHeaderSize,
                                     *size - kCompressedHeaderSize);
  if (unpacked == 0 || unpacked > stated) {
    delete[] out;
    return nullptr;
  }
  *size = unpacked;
  return out;
}
