// Shared pieces of the file code: errno to error codes, attributes, times and the share checks.
#define TARVO_HOST_CRT
#include <cerrno>
#include <map>
#include <mutex>

#include "files_internal.h"
#include "win_files.h"

namespace tarvo::files {

// Several errno values share one code, so the result cannot be turned back. Unlisted values become
// ERROR_INVALID_FUNCTION, never 0, so a failure is not mistaken for success.
DWORD ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_FUNCTION;
  }
}

std::optional<struct stat> StatHost(const std::string& hostPath) {
  struct stat st;
  // Any stat failure gives nullopt, not just a missing file. Symbolic links are followed, so the
  // result describes the target.
  if (hostPath.empty() || stat(hostPath.c_str(), &st) != 0) return std::nullopt;
  return st;
}

DWORD NotFoundError(const std::string& hostPath) {
  return ParentExists(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

bool ParentExists(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  // A bare name or an entry directly under the root has no parent to look up and counts as having
  // one; "/a/b" checks that "/a" is a folder.
  if (slash == std::string::npos || slash == 0) return true;
  auto st = StatHost(hostPath.substr(0, slash));
  return st && S_ISDIR(st->st_mode);
}

DWORD AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

FILETIME ToFileTime(const struct timespec& ts) {
  constexpr uint64_t kEpochDelta = 116444736000000000ULL;  // 1601-01-01 to 1970-01-01 in 100 ns
  // One second and 1500 ns after 1970 gives 116444736000000000 + 10000000 + 15; the remainder
  // below 100 ns is dropped.
  uint64_t t = kEpochDelta + static_cast<uint64_t>(ts.tv_sec) * 10000000ULL +
               static_cast<uint64_t>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

namespace {

// One live open. Device and inode identify the file, so different spellings of a path meet in the
// same check.
struct ShareEntry {
  dev_t dev;
  ino_t ino;
  DWORD access;  // GENERIC_READ / GENERIC_WRITE bits of the open
  DWORD share;
};

struct ShareTable {
  std::mutex lock;
  std::map<uint64_t, ShareEntry> opens;
  // Tickets start at 1, so the 0 that callers initialise theirs with never names an entry.
  uint64_t next = 1;
};

ShareTable& Shares() {
  static ShareTable* table = new ShareTable;  // outlives static destructors that close files
  return *table;
}

// True when an open with (access, share) may stand beside an earlier open e.
bool Compatible(const ShareEntry& e, DWORD access, DWORD share) {
  // Checked both ways: the earlier open must permit the new access, and the new open must permit
  // the earlier access. An earlier writer sharing reads thus still refuses a new reader whose
  // share lacks FILE_SHARE_WRITE.
  if (Reads(access) && !(e.share & FILE_SHARE_READ)) return false;
  if (Writes(access) && !(e.share & FILE_SHARE_WRITE)) return false;
  if (Reads(e.access) && !(share & FILE_SHARE_READ)) return false;
  if (Writes(e.access) && !(share & FILE_SHARE_WRITE)) return false;
  return true;
}

}  // namespace

bool ShareAcquire(const struct stat& st, DWORD access, DWORD share, uint64_t* ticket) {
  ShareTable& t = Shares();
  // One lock covers both the scan and the insertion; otherwise two conflicting opens could each
  // pass the check before either was recorded.
  std::lock_guard<std::mutex> g(t.lock);
  for (const auto& [id, e] : t.opens)
    if (e.dev == st.st_dev && e.ino == st.st_ino && !Compatible(e, access, share)) return false;
  *ticket = t.next++;
  t.opens.emplace(*ticket, ShareEntry{st.st_dev, st.st_ino, access, share});
  return true;
}

// Looks at every recorded open, so a single one without FILE_SHARE_DELETE is enough to refuse.
bool ShareAllowsDelete(const struct stat& st) {
  ShareTable& t = Shares();
  std::lock_guard<std::mutex> g(t.lock);
  for (const auto& [id, e] : t.opens)
    if (e.dev == st.st_dev && e.ino == st.st_ino && !(e.share & FILE_SHARE_DELETE)) return false;
  return true;
}

void ShareRelease(uint64_t ticket) {
  ShareTable& t = Shares();
  std::lock_guard<std::mutex> g(t.lock);
  // Erasing a ticket that is not in the table does nothing.
  t.opens.erase(ticket);
}

}  // namespace tarvo::files
