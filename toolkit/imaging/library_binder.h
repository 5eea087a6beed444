// Lazy binding of an outside library by name: loaded once under a lock, every entry resolved, a failure remembered.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#include "windows.h"

namespace tarvo {

/// An entry the binder resolves: the program cannot use the library without a required one.
struct BinderEntry {
  const char* name;
  bool required;
};

class LibraryBinder {
 public:
  /// `fileName` is the library's bare file name; `entries` live as long as the binder.
  LibraryBinder(const char* fileName, const BinderEntry* entries, size_t count);
  LibraryBinder(const LibraryBinder&) = delete;
  LibraryBinder& operator=(const LibraryBinder&) = delete;

  /// True when the library is loaded with every required entry; a failure is never retried.
  bool Bind();
  bool IsBound() const { return m_module.load() != nullptr; }
  /// The resolved entry `index` (of the table given), null when not resolved.
  FARPROC Entry(size_t index) const;

  /// The folder the picture libraries are loaded from; empty (the default) means the search order.
  static void SetFolder(const char* folder);

 private:
  const char* m_fileName;
  const BinderEntry* m_entries;
  size_t m_count;
  std::atomic<HMODULE> m_module{nullptr};
  bool m_failed = false;
  std::mutex m_lock;
  FARPROC m_procs[32] = {};
};

}  // namespace tarvo
