// The runtime's file calls over Windows paths: the _open family, the 16-bit-era _l calls, stdio.
#define TARVO_HOST_CRT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "files_internal.h"
#include "win_files.h"

using namespace tarvo::files;

namespace {

// Share records of descriptors opened by _open, released by _close.
struct DescriptorShares {
  std::mutex lock;
  // Keyed by host descriptor number, which the host hands out again after a close, so an entry
  // must be gone before its descriptor is closed.
  std::unordered_map<int, uint64_t> tickets;
};

DescriptorShares& Descriptors() {
  static DescriptorShares* d = new DescriptorShares;  // outlives static destructors
  return *d;
}

// Returns -1 so that a caller can set errno and fail in one statement.
int FailErrno(int err) {
  errno = err;
  return -1;
}

// The host path of a Windows path for a runtime call, with errno set when there is none.
bool HostPathOf(const char* name, std::string* host) {
  if (!name || !*name) return FailErrno(ENOENT), false;
  *host = tarvo::path::ToHost(name);
  return true;
}

int OpenFlags(int flags) {
  int access = flags & (_O_WRONLY | _O_RDWR);
  // The access bits are compared as a whole, since read-only is simply the absence of both write
  // flags.
  int host = O_CLOEXEC | (access == _O_RDWR ? O_RDWR : access == _O_WRONLY ? O_WRONLY : O_RDONLY);
  if (flags & _O_APPEND) host |= O_APPEND;
  if (flags & _O_CREAT) host |= O_CREAT;
  if (flags & _O_TRUNC) host |= O_TRUNC;
  if (flags & _O_EXCL) host |= O_EXCL;
  return host;  // _O_TEXT and _O_BINARY: no line-end translation either way
}

DWORD ShareFor(int readWrite) {
  // The mask isolates the sharing field from the access and action bits carried in the same word.
  // No mode yields FILE_SHARE_DELETE, so a file opened this way cannot be deleted or renamed while
  // its handle is open.
  switch (readWrite & 0x70) {
    case OF_SHARE_EXCLUSIVE: return 0;
    case OF_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;  // compatibility mode and deny-none
  }
}

DWORD AccessFor(int readWrite) {
  // Only the two lowest bits hold the access; any value other than OF_WRITE and OF_READWRITE means
  // reading.
  switch (readWrite & 3) {
    case OF_WRITE: return GENERIC_WRITE;
    case OF_READWRITE: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

// INVALID_HANDLE_VALUE is mapped explicitly. Any other handle is narrowed to the HFILE type and
// widened again by ToHandle, so its value must survive that round trip.
HFILE ToHfile(HANDLE h) {
  return h == INVALID_HANDLE_VALUE ? HFILE_ERROR : static_cast<HFILE>(reinterpret_cast<intptr_t>(h));
}

HANDLE ToHandle(HFILE f) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(f)); }

}  // namespace

int _open(const char* fileName, int flags, ...) {
  int pmode = _S_IREAD | _S_IWRITE;
  if (flags & _O_CREAT) {
    va_list args;
    va_start(args, flags);
    // The third argument exists only when the caller passes _O_CREAT; reading it otherwise would
    // be undefined behaviour. The default mode is then unused, as open ignores the mode without
    // O_CREAT.
    pmode = va_arg(args, int);
    va_end(args);
  }
  std::string host;
  if (!HostPathOf(fileName, &host)) return -1;
  auto st = StatHost(host);
  if (st && S_ISDIR(st->st_mode)) return FailErrno(EACCES);
  if (st && (flags & _O_CREAT) && (flags & _O_EXCL)) return FailErrno(EEXIST);
  // Both a missing file that may not be created and a missing folder give ENOENT.
  if (!st && (!(flags & _O_CREAT) || !ParentExists(host))) return FailErrno(ENOENT);
  bool writes = (flags & (_O_WRONLY | _O_RDWR)) != 0;
  // Tested explicitly because host permissions need not stop a privileged user, while the
  // read-only attribute has to hold for everyone.
  if (st && IsReadOnly(*st) && (writes || (flags & _O_TRUNC))) return FailErrno(EACCES);

  int fd = open(host.c_str(), OpenFlags(flags), (pmode & _S_IWRITE) ? 0666 : 0444);
  if (fd < 0) return -1;
  struct stat opened;
  uint64_t ticket = 0;
  DWORD access = (flags & _O_WRONLY) ? GENERIC_WRITE : (flags & _O_RDWR) ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  // Descriptors never share deletion, so _unlink, DeleteFileA and the move calls refuse the file
  // until _close releases the ticket.
  if (fstat(fd, &opened) != 0 || !ShareAcquire(opened, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &ticket)) {
    close(fd);
    return FailErrno(EACCES);
  }
  DescriptorShares& d = Descriptors();
  std::lock_guard<std::mutex> g(d.lock);
  // Stored only once the open has fully succeeded; _close accepts just the descriptors found in
  // this map.
  d.tickets[fd] = ticket;
  return fd;
}

int _close(int fd) {
  {
    DescriptorShares& d = Descriptors();
    std::lock_guard<std::mutex> g(d.lock);
    auto it = d.tickets.find(fd);
    // A descriptor that _open did not record is refused without being closed.
    if (it == d.tickets.end()) return FailErrno(EBADF);
    ShareRelease(it->second);
    // The entry goes before close(fd). In the other order another thread's _open could receive the
    // same number and have its new entry erased here.
    d.tickets.erase(it);
  }
  return close(fd) == 0 ? 0 : -1;
}

int _read(int fd, void* buffer, unsigned int count) {
  // The result is an int, so a larger count could not be reported.
  if (count > INT_MAX) return FailErrno(EINVAL);
  ssize_t n;
  // Only an interrupted call is repeated. A short read is returned as it is, unlike in ReadFile,
  // and 0 means end of file.
  do n = read(fd, buffer, count);
  while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

int _write(int fd, const void* buffer, unsigned int count) {
  if (count > INT_MAX) return FailErrno(EINVAL);
  unsigned int done = 0;
  // Continues after short writes until everything is out. An error part-way returns -1, and the
  // bytes already written are not reported.
  while (done < count) {
    ssize_t n = write(fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return FailErrno(ENOSPC);
    done += static_cast<unsigned int>(n);
  }
  return static_cast<int>(done);
}

LONG _lseek(int fd, LONG offset, int origin) {
  // The origin goes to the host's lseek unchanged, which may accept further values such as
  // SEEK_DATA, so those are shut out here.
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return FailErrno(EINVAL);
  off_t now = lseek(fd, 0, SEEK_CUR);
  if (now < 0) return -1;
  off_t pos = lseek(fd, offset, origin);
  if (pos < 0) return -1;
  if (pos > LONG_MAX) {  // beyond what the 32-bit result can tell: stay where we were
    lseek(fd, now, SEEK_SET);
    return FailErrno(EINVAL);
  }
  return static_cast<LONG>(pos);
}

LONG _tell(int fd) { return _lseek(fd, 0, SEEK_CUR); }

int _chsize(int fd, LONG size) {
  if (size < 0) return FailErrno(EINVAL);
  if (ftruncate(fd, size) == 0) return 0;
  // A negative size has already returned, which leaves the descriptor's mode as the likely cause
  // of EINVAL.
  return FailErrno(errno == EINVAL ? EBADF : errno);  // a descriptor opened for reading only
}

LONG _filelength(int fd) {
  struct stat st;
  // Asking fstat leaves the file position untouched, where seeking to the end would not.
  if (fstat(fd, &st) != 0) return -1;
  if (st.st_size > LONG_MAX) return FailErrno(EINVAL);
  return static_cast<LONG>(st.st_size);
}

int _access(const char* path, int mode) {
  std::string host;
  if (!HostPathOf(path, &host)) return -1;
  auto st = StatHost(host);
  if (!st) return FailErrno(ENOENT);
  // Only the write bit is tested beyond existence. Folders pass it, as their write permission is
  // not treated as a read-only attribute.
  if ((mode & 2) && !S_ISDIR(st->st_mode) && IsReadOnly(*st)) return FailErrno(EACCES);
  return 0;
}

int _unlink(const char* fileName) {
  std::string host;
  if (!HostPathOf(fileName, &host)) return -1;
  auto st = StatHost(host);
  if (!st) return FailErrno(ENOENT);
  // The host's unlink depends on the folder's permissions, not the file's, and knows nothing of
  // share modes, so both refusals are made here.
  if (S_ISDIR(st->st_mode) || IsReadOnly(*st) || !ShareAllowsDelete(*st)) return FailErrno(EACCES);
  return unlink(host.c_str());
}

int _mkdir(const char* dirName) {
  std::string host;
  if (!HostPathOf(dirName, &host)) return -1;
  if (StatHost(host)) return FailErrno(EEXIST);
  if (!ParentExists(host)) return FailErrno(ENOENT);
  return mkdir(host.c_str(), 0777);
}

int _rmdir(const char* dirName) {
  std::string host;
  if (!HostPathOf(dirName, &host)) return -1;
  auto st = StatHost(host);
  if (!st) return FailErrno(ENOENT);
  if (!S_ISDIR(st->st_mode)) return FailErrno(ENOTDIR);
  return rmdir(host.c_str());
}

HFILE WINAPI OpenFile(LPCSTR fileName, LPOFSTRUCT record, UINT style) {
  OFSTRUCT scratch;
  // Pointing at a local record spares the rest of the function from testing for null.
  if (!record) record = &scratch;
  *record = OFSTRUCT{};
  record->cBytes = sizeof(OFSTRUCT);
  record->fFixedDisk = 1;
  DWORD length = fileName ? GetFullPathNameA(fileName, OFS_MAXPATHNAME, record->szPathName, nullptr) : 0;
  // GetFullPathNameA reports a length at or above the buffer size when the path does not fit, so
  // that is as much a failure as 0.
  if (length == 0 || length >= OFS_MAXPATHNAME) {
    record->szPathName[0] = '\0';
    record->nErrCode = ERROR_INVALID_NAME;
    SetLastError(ERROR_INVALID_NAME);
    return HFILE_ERROR;
  }
  // The full path is already in the record; parsing ends before the file itself is touched.
  if (style & OF_PARSE) return 0;
  HANDLE h = INVALID_HANDLE_VALUE;
  if (style & OF_DELETE) {
    // A failed delete leaves h invalid and falls into the common error branch below, which copies
    // the last error into the record.
    if (DeleteFileA(fileName)) return 1;
  } else {
    DWORD disposition = (style & OF_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING;
    h = CreateFileA(fileName, AccessFor(static_cast<int>(style)), ShareFor(static_cast<int>(style)), nullptr,
                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) {
    record->nErrCode = static_cast<WORD>(GetLastError());
    return HFILE_ERROR;
  }
  if (style & OF_EXIST) {
    // An existence test really opens the file, so sharing and access rules apply to it too. The 1
    // returned is a success mark, not a handle to close.
    CloseHandle(h);
    return 1;
  }
  return ToHfile(h);
}

HFILE WINAPI _lopen(LPCSTR pathName, int readWrite) {
  return ToHfile(CreateFileA(pathName, AccessFor(readWrite), ShareFor(readWrite), nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

HFILE WINAPI _lcreat(LPCSTR pathName, int attribute) {
  // The attribute takes effect only if the file is created; an existing one is emptied and keeps
  // its permissions.
  DWORD attributes = (attribute & 1) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  return ToHfile(CreateFileA(pathName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             CREATE_ALWAYS, attributes, nullptr));
}

HFILE WINAPI _lclose(HFILE file) { return CloseHandle(ToHandle(file)) ? 0 : HFILE_ERROR; }

UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes) {
  DWORD read = 0;
  // 0 means end of file, so failure needs the separate value HFILE_ERROR, which is 0xFFFFFFFF as a
  // UINT.
  return ReadFile(ToHandle(file), buffer, bytes, &read, nullptr) ? read : static_cast<UINT>(HFILE_ERROR);
}

UINT WINAPI _lwrite(HFILE file, LPCSTR buffer, UINT bytes) {
  DWORD written = 0;
  return WriteFile(ToHandle(file), buffer, bytes, &written, nullptr) ? written : static_cast<UINT>(HFILE_ERROR);
}

LONG WINAPI _llseek(HFILE file, LONG offset, int origin) {
  // The origin is handed on as the method, so it must already use the FILE_BEGIN, FILE_CURRENT and
  // FILE_END values.
  DWORD pos = SetFilePointer(ToHandle(file), offset, nullptr, static_cast<DWORD>(origin));
  return pos == INVALID_SET_FILE_POINTER ? HFILE_ERROR : static_cast<LONG>(pos);
}

FILE* tw_fopen(const char* fileName, const char* mode) {
  std::string host;
  if (!mode) return errno = EINVAL, nullptr;
  if (!HostPathOf(fileName, &host)) return nullptr;
  auto st = StatHost(host);
  if (st && S_ISDIR(st->st_mode)) return errno = EACCES, nullptr;
  std::string hostMode;
  // The text flag is dropped because the host's fopen has no such mode: "rt" becomes "r" and "w+t"
  // becomes "w+".
  for (const char* m = mode; *m; ++m)
    if (*m != 't') hostMode += *m;
  bool writes = hostMode.find_first_of("wa+") != std::string::npos;
  if (st && writes && IsReadOnly(*st)) return errno = EACCES, nullptr;
  return std::fopen(host.c_str(), hostMode.c_str());
}

int tw_rename(const char* oldName, const char* newName) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target makes the move fail, which ends up as
  // EACCES below.
  if (MoveFileExA(oldName, newName, MOVEFILE_COPY_ALLOWED)) return 0;
  DWORD error = GetLastError();
  return FailErrno(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
              : error == ERROR_NOT_SAME_DEVICE                             ? EXDEV
                                                                           : EACCES);
}
