// Lazy binding of the picture libraries: one load under a lock, all entries or none.
#include "library_binder.h"

#include <cassert>

namespace tarvo {
namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

}  // namespace

LibraryBinder::LibraryBinder(const char* fileName, const BinderEntry* entries, size_t count)
    : m_fileName(fileName), m_entries(entries), m_count(count) {
  assert(count <= sizeof(m_procs) / sizeof(m_procs[0]));
}

void LibraryBinder::SetFolder(const char* folder) { Folder() = folder ? folder : ""; }

FARPROC LibraryBinder::Entry(size_t index) const { return index < m_count ? m_procs[index] : nullptr; }

bool LibraryBinder::Bind() {
  if (m_module.load(std::memory_order_acquire)) return true;
  // The lock is a member built with the binder, so even the first two callers cannot race on it.
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_module.load()) return true;
  if (m_failed) return false;
  const std::string name = Folder().empty() ? m_fileName : Folder() + "\\" + m_fileName;
  HMODULE module = LoadLibraryA(name.c_str());
  if (!module) {
    m_failed = true;
    return false;
  }
  bool complete = true;
  for (size_t i = 0; i < m_count; ++i) {
    m_procs[i] = GetProcAddress(module, m_entries[i].name);
    if (!m_procs[i] && m_entries[i].required) complete = false;
  }
  if (!complete) {
    for (FARPROC& p : m_procs) p = nullptr;
    FreeLibrary(module);
    m_failed = true;
    return false;
  }
  m_module.store(module, std::memory_order_release);
  return true;
}

}  // namespace tarvo
