// File mappings over POSIX shared memory (named) or anonymous memory files (unnamed), and views.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "kobject.h"
#include "win_memory.h"

namespace tarvo::kernel {
namespace {

constexpr ULONGLONG kGranularity = 65536;  // views start on the platform's allocation granularity

// The memory behind a name (or none), shared by every handle of this process to it.
class MappingFile {
 public:
  MappingFile(int fd, bool writable, std::string shmName)
      : fd(fd), writable(writable), shmName(std::move(shmName)) {}
  ~MappingFile() {
    close(fd);
    // The process that made the name removes it with its last handle; views stay valid.
    if (!shmName.empty()) shm_unlink(shmName.c_str());
  }
  const int fd;
  const bool writable;        // the descriptor allows writing
  const std::string shmName;  // set only in the process that created the object
};

// One handle: the memory and what this handle may do with it.
class MappingObject : public KObject {
 public:
  MappingObject(std::shared_ptr<MappingFile> file, bool writable)
      : file(std::move(file)), writable(writable) {}
  const std::shared_ptr<MappingFile> file;
  const bool writable;
};

// Handles of this process share one object per name, as the platform's object manager does.
struct Mappings {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<MappingFile>> byName;
  std::map<const void*, size_t> views;  // base address -> length
};

Mappings& TheMappings() {
  static auto* mappings = new Mappings;
  return *mappings;
}

HANDLE AddMapping(std::shared_ptr<MappingFile> file, bool writable) {
  return AddHandle(std::make_shared<MappingObject>(std::move(file), writable));
}

// Names are scoped by TARVO_HOME, as the platform scopes them by session: processes sharing a
// home (a program and the lobby, a test and its children) see each other's names, and parallel
// tests never collide.
std::string NameScope() {
  const char* home = std::getenv("TARVO_HOME");
  const char* user = std::getenv("HOME");
  std::string scope = home ? home : std::string(user ? user : "") + "/.local/share/tarvo";
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : scope) hash = (hash ^ c) * 16777619u;
  char text[16];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

// The POSIX name of a platform object name: "/tarvo.<scope>.<name>", with no other '/'.
std::string ShmName(LPCSTR name) {
  std::string shm = "/tarvo." + NameScope() + ".";
  for (const char* p = name; *p; ++p) shm += *p == '/' ? '_' : *p;
  return shm;
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// Creates the named object, or opens it when it exists (*existed set).
int OpenOrCreate(const std::string& shm, ULONGLONG size, bool* existed) {
  *existed = false;
  int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
      close(fd);
      shm_unlink(shm.c_str());
      return -1;
    }
    return fd;
  }
  if (errno != EEXIST) return -1;
  *existed = true;
  return shm_open(shm.c_str(), O_RDWR | O_CLOEXEC, 0);
}

}  // namespace
}  // namespace tarvo::kernel

using namespace tarvo::kernel;

HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect,
                                 DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
  if (file != INVALID_HANDLE_VALUE) return Fail(ERROR_NOT_SUPPORTED);
  ULONGLONG size = (static_cast<ULONGLONG>(maximumSizeHigh) << 32) | maximumSizeLow;
  if (size == 0) return Fail(ERROR_INVALID_PARAMETER);
  bool writable = (protect & 0xFF) != PAGE_READONLY;
  if (!name || !*name) {
    int fd = memfd_create("mapping", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
      if (fd >= 0) close(fd);
      return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    SetLastError(ERROR_SUCCESS);
    return AddMapping(std::make_shared<MappingFile>(fd, true, ""), writable);
  }
  Mappings& m = TheMappings();
  std::lock_guard<std::mutex> g(m.lock);
  std::weak_ptr<MappingFile>& slot = m.byName[name];
  if (auto known = slot.lock(); known && known->writable) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return AddMapping(std::move(known), writable);
  }
  bool existed;
  std::string shm = ShmName(name);
  int fd = OpenOrCreate(shm, size, &existed);
  if (fd < 0) return Fail(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_NOT_ENOUGH_MEMORY);
  auto memory = std::make_shared<MappingFile>(fd, true, existed ? "" : shm);
  slot = memory;
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return AddMapping(std::move(memory), writable);
}

HANDLE WINAPI OpenFileMappingA(DWORD access, BOOL, LPCSTR name) {
  if (!name || !*name) return Fail(ERROR_INVALID_PARAMETER);
  bool write = (access & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0;
  Mappings& m = TheMappings();
  std::lock_guard<std::mutex> g(m.lock);
  std::weak_ptr<MappingFile>& slot = m.byName[name];
  if (auto known = slot.lock(); known && (known->writable || !write))
    return AddMapping(std::move(known), write);
  int fd = shm_open(ShmName(name).c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
  if (fd < 0) return Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
  auto file = std::make_shared<MappingFile>(fd, write, "");
  if (!slot.lock() || write) slot = file;
  return AddMapping(std::move(file), write);
}

LPVOID WINAPI MapViewOfFile(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                            SIZE_T bytes) {
  auto mapping = LookupHandleAs<MappingObject>(handle);
  if (!mapping) return Fail(ERROR_INVALID_HANDLE);
  bool write = (access & FILE_MAP_WRITE) != 0;
  bool copy = (access & FILE_MAP_COPY) != 0 && !write;
  if (write && !mapping->writable) return Fail(ERROR_ACCESS_DENIED);
  ULONGLONG offset = (static_cast<ULONGLONG>(offsetHigh) << 32) | offsetLow;
  if (offset % kGranularity) return Fail(ERROR_MAPPED_ALIGNMENT);
  struct stat st{};
  if (fstat(mapping->file->fd, &st) != 0) return Fail(ERROR_INVALID_HANDLE);
  auto size = static_cast<ULONGLONG>(st.st_size);
  if (offset >= size || bytes > size - offset) return Fail(ERROR_ACCESS_DENIED);
  size_t length = bytes ? bytes : static_cast<size_t>(size - offset);
  int prot = PROT_READ | (write || copy ? PROT_WRITE : 0);
  void* base = mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, mapping->file->fd,
                    static_cast<off_t>(offset));
  if (base == MAP_FAILED) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  Mappings& m = TheMappings();
  std::lock_guard<std::mutex> g(m.lock);
  m.views[base] = length;
  return base;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID base) {
  Mappings& m = TheMappings();
  std::lock_guard<std::mutex> g(m.lock);
  auto it = m.views.find(base);
  if (it == m.views.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  munmap(const_cast<void*>(it->first), it->second);
  m.views.erase(it);
  return TRUE;
}
