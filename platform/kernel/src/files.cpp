// Win32 file handles: CreateFileA and the calls on the handle it returns.
#define TARVO_HOST_CRT
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files_internal.h"
#include "kobject.h"
#include "win_files.h"

namespace tarvo::files {
namespace {

// An open file: the host descriptor and the access it was opened with.
class FileObject : public kernel::KObject {
 public:
  // Takes over the descriptor and the share ticket. Both are given back in the destructor, so
  // nothing else may close fd or release the ticket once this object exists.
  FileObject(int fd, DWORD access, uint64_t ticket) : fd_(fd), access_(access), ticket_(ticket) {}
  ~FileObject() override {
    close(fd_);
    ShareRelease(ticket_);
  }
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd() const { return fd_; }
  // An open with neither right, such as access 0, still holds a descriptor opened O_RDONLY, so
  // ReadFile has to ask here instead of relying on the host to refuse.
  bool CanRead() const { return Reads(access_); }
  bool CanWrite() const { return Writes(access_); }

 private:
  int fd_;
  DWORD access_;
  uint64_t ticket_;
};

HANDLE FailHandle(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// The shared reference keeps the descriptor open for the length of a call even if the handle is
// removed meanwhile. A null result has already set ERROR_INVALID_HANDLE, so callers just return
// their own failure value.
std::shared_ptr<FileObject> Lookup(HANDLE handle) {
  auto file = kernel::LookupHandleAs<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// The error of a disposition on what is (or is not) at the path; 0 when the open may go ahead.
DWORD CheckDisposition(const std::optional<struct stat>& st, DWORD access, DWORD disposition) {
  // A folder never opens here: CREATE_NEW reports the name as taken, the other dispositions report
  // access denied.
  if (st && S_ISDIR(st->st_mode)) return disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
  if (st) {
    if (disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
    bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    // CREATE_ALWAYS and TRUNCATE_EXISTING change the contents even when access asks only to read,
    // so on a read-only file they are refused like a write.
    if (IsReadOnly(*st) && (Writes(access) || truncates)) return ERROR_ACCESS_DENIED;
  } else if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
    return ERROR_FILE_NOT_FOUND;
  }
  // A missing file has already returned above, so this concerns an existing file that would be
  // emptied through a handle without write access.
  if (disposition == TRUNCATE_EXISTING && !Writes(access)) return ERROR_INVALID_PARAMETER;
  return 0;
}

}  // namespace
}  // namespace tarvo::files

using namespace tarvo::files;

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                          DWORD disposition, DWORD flagsAndAttributes, HANDLE) {
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return FailHandle(ERROR_INVALID_PARAMETER);
  if (!fileName || !*fileName) return FailHandle(ERROR_PATH_NOT_FOUND);
  std::string host = tarvo::path::ToHost(fileName);
  auto st = StatHost(host);
  // Told apart from a missing file: with no parent folder the error is ERROR_PATH_NOT_FOUND
  // whatever the disposition, even for those that would create the file.
  if (!st && !ParentExists(host)) return FailHandle(ERROR_PATH_NOT_FOUND);
  if (DWORD error = CheckDisposition(st, access, disposition)) return FailHandle(error);

  int flags = O_CLOEXEC | (Reads(access) && Writes(access) ? O_RDWR : Writes(access) ? O_WRONLY : O_RDONLY);
  // O_CREAT is added only when nothing was found. For CREATE_NEW, O_EXCL makes the open fail if
  // the file has appeared since the stat above.
  if (!st) flags |= O_CREAT | (disposition == CREATE_NEW ? O_EXCL : 0);
  // The mode matters only when open creates the file. With 0444 the new file carries the read-only
  // attribute, yet this descriptor can still write to it.
  mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = open(host.c_str(), flags, mode);
  if (fd < 0) return FailHandle(ErrorFromErrno(errno));

  struct stat opened;
  uint64_t ticket = 0;
  // The share check uses fstat of the descriptor, since st is empty for a file just created. No
  // FileObject owns the descriptor yet, so a refusal must close it by hand.
  if (fstat(fd, &opened) != 0 || !ShareAcquire(opened, access, shareMode, &ticket)) {
    close(fd);
    return FailHandle(ERROR_SHARING_VIOLATION);
  }
  // From here the object owns descriptor and ticket, so the early return below releases both.
  auto file = std::make_shared<FileObject>(fd, access, ticket);
  bool existed = st.has_value();
  // Emptying waits until the share check has passed, so a refused open leaves the contents alone.
  // It goes by path because the descriptor may be read-only, as with CREATE_ALWAYS and
  // GENERIC_READ, and ftruncate needs a writable one.
  if (existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) &&
      truncate(host.c_str(), 0) != 0)
    return FailHandle(ErrorFromErrno(errno));
  HANDLE handle = tarvo::kernel::AddHandle(std::move(file));
  // ERROR_ALREADY_EXISTS comes with a valid handle here; callers use it to learn whether the file
  // was there before.
  bool reported = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  SetLastError(reported ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED) {
  if (read) *read = 0;
  auto file = Lookup(handle);
  if (!file) return FALSE;
  if (!file->CanRead()) return Fail(ERROR_ACCESS_DENIED);
  DWORD total = 0;
  // Repeats short reads until the request is filled or the file ends. The end of the file is a
  // success with a smaller count, possibly 0; after an error *read stays 0.
  while (total < toRead) {
    ssize_t n = ::read(file->fd(), static_cast<char*>(buffer) + total, toRead - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(ErrorFromErrno(errno));
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (read) *read = total;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED) {
  if (written) *written = 0;
  auto file = Lookup(handle);
  if (!file) return FALSE;
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  DWORD total = 0;
  while (total < toWrite) {
    ssize_t n = ::write(file->fd(), static_cast<const char*>(buffer) + total, toWrite - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Unlike ReadFile, a failure part-way still reports how many bytes went out.
      if (written) *written = total;
      return Fail(n < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL);
    }
    total += static_cast<DWORD>(n);
  }
  if (written) *written = total;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
  auto file = Lookup(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves form one signed 64-bit distance: high -1 and low -10 give -10,
  // high 1 and low 0 give 4294967296. Without it, the low part alone is signed.
  int64_t move = distanceHigh
                     ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                            static_cast<uint32_t>(distance))
                     : distance;
  int64_t base = 0;
  struct stat st;
  if (method == FILE_CURRENT) base = lseek(file->fd(), 0, SEEK_CUR);
  else if (method == FILE_END) base = fstat(file->fd(), &st) == 0 ? st.st_size : -1;
  else if (method != FILE_BEGIN) return SetLastError(ERROR_INVALID_PARAMETER), INVALID_SET_FILE_POINTER;
  if (base < 0) return SetLastError(ErrorFromErrno(errno)), INVALID_SET_FILE_POINTER;
  int64_t target = base + move;
  if (target < 0) return SetLastError(ERROR_NEGATIVE_SEEK), INVALID_SET_FILE_POINTER;
  // Without a high part, a position of 4294967295 or more would either look like the failure value
  // or lose its upper bits, so it is refused before the file position moves.
  if (!distanceHigh && target >= static_cast<int64_t>(INVALID_SET_FILE_POINTER))
    return SetLastError(ERROR_INVALID_PARAMETER), INVALID_SET_FILE_POINTER;
  if (lseek(file->fd(), target, SEEK_SET) < 0) return SetLastError(ErrorFromErrno(errno)), INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = static_cast<LONG>(target >> 32);
  // With a high part, a low half of 0xFFFFFFFF can be a valid result; the cleared error is how a
  // caller tells it from failure.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(target);
}

BOOL WINAPI SetEndOfFile(HANDLE handle) {
  auto file = Lookup(handle);
  if (!file) return FALSE;
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  off_t pos = lseek(file->fd(), 0, SEEK_CUR);
  // Cuts or extends the file to the current position, which itself stays where it is.
  if (pos < 0 || ftruncate(file->fd(), pos) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  auto file = Lookup(handle);
  struct stat st;
  if (!file) return INVALID_FILE_SIZE;
  if (fstat(file->fd(), &st) != 0) return SetLastError(ErrorFromErrno(errno)), INVALID_FILE_SIZE;
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  // Cleared for the same reason as in SetFilePointer: a size whose low half is 0xFFFFFFFF equals
  // INVALID_FILE_SIZE.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size);
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
  auto file = Lookup(handle);
  if (!file) return FALSE;
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  if (fsync(file->fd()) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  auto file = Lookup(handle);
  struct stat st;
  if (!file) return FALSE;
  if (fstat(file->fd(), &st) != 0) return Fail(ErrorFromErrno(errno));
  // The host keeps no creation time in stat; the last change of the contents stands in for it.
  if (creation) *creation = ToFileTime(st.st_mtim);
  if (lastAccess) *lastAccess = ToFileTime(st.st_atim);
  if (lastWrite) *lastWrite = ToFileTime(st.st_mtim);
  return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* first, const FILETIME* second) {
  // The halves are joined first, because the low part counts only when the high parts are equal.
  uint64_t a = (static_cast<uint64_t>(first->dwHighDateTime) << 32) | first->dwLowDateTime;
  uint64_t b = (static_cast<uint64_t>(second->dwHighDateTime) << 32) | second->dwLowDateTime;
  return a < b ? -1 : a > b ? 1 : 0;
}
