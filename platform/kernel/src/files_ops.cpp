// Names in the file system: attributes, folders, deleting, copying and moving files.
#define TARVO_HOST_CRT
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files_internal.h"
#include "win_files.h"

using namespace tarvo::files;

namespace {

// The last component of a Windows path as written, in UTF-8.
std::string WrittenName(const char* winPath) {
  std::string_view p(winPath);
  size_t sep = LastSeparator(p);
  std::string_view name = sep == std::string_view::npos ? p : p.substr(sep + 1);
  // A name with no UTF-8 form falls back to its raw bytes instead of failing.
  return Cp936ToUtf8(name).value_or(std::string(name));
}

// Copies the bytes, the read-only permission and the write time of one host file onto another.
DWORD CopyHostFile(const std::string& from, const std::string& to, bool exclusive) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return ErrorFromErrno(errno);
  // With exclusive set, a target that has appeared since the caller's check makes the open fail
  // instead of being emptied.
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (exclusive ? O_EXCL : 0), 0666);
  if (out < 0) {
    DWORD error = ErrorFromErrno(errno);
    close(in);
    return error;
  }
  std::vector<char> buf(64 * 1024);
  DWORD error = 0;
  for (;;) {
    ssize_t n = read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    // 0 is the end of the source and leaves error at 0; only a negative result is a failure.
    if (n <= 0) {
      if (n < 0) error = ErrorFromErrno(errno);
      break;
    }
    // A write may take fewer bytes than offered, so the rest of the block is offered again from
    // done onwards.
    for (ssize_t done = 0; done < n && !error;) {
      ssize_t w = write(out, buf.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) error = w < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL;
      else done += w;
    }
    if (error) break;
  }
  struct stat st;
  if (!error && fstat(in, &st) == 0) {
    // Times are set after the last write, since each write would move the modification time again.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
    // Taking away write permission does not affect the descriptor already open. For a writable
    // source the target's mode is left as it is.
    if (IsReadOnly(st)) fchmod(out, st.st_mode & 0555);
  }
  close(in);
  close(out);
  return error;
}

// Renames without replacing an existing target, atomically where the file system allows it.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL and ENOSYS can mean that the file system or kernel lacks RENAME_NOREPLACE. Only then is
  // the target looked up first and a plain rename used; other errors are final.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (StatHost(to)) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

}  // namespace

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
  if (!fileName || !*fileName) return SetLastError(ERROR_PATH_NOT_FOUND), INVALID_FILE_ATTRIBUTES;
  std::string host = tarvo::path::ToHost(fileName);
  auto st = StatHost(host);
  // Separates a missing file from a missing folder, which callers can tell apart by the last
  // error.
  if (!st) return SetLastError(NotFoundError(host)), INVALID_FILE_ATTRIBUTES;
  return AttributesOf(*st);
}

BOOL WINAPI SetFileAttributesA(LPCSTR fileName, DWORD attributes) {
  if (!fileName || !*fileName) return Fail(ERROR_PATH_NOT_FOUND);
  std::string host = tarvo::path::ToHost(fileName);
  auto st = StatHost(host);
  if (!st) return Fail(NotFoundError(host));
  // Folders accept the call without any change, as AttributesOf never reports them as read-only.
  if (S_ISDIR(st->st_mode)) return TRUE;
  // Only the read-only attribute is kept, as permissions: setting it turns 0644 into 0444,
  // clearing it turns 0444 into 0644. Clearing restores write permission for the owner alone.
  mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (st->st_mode & 0555) : (st->st_mode | 0200);
  // st_mode also carries the file type, which the mask removes before chmod.
  if (chmod(host.c_str(), mode & 07777) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES) {
  if (!pathName || !*pathName) return Fail(ERROR_PATH_NOT_FOUND);
  std::string host = tarvo::path::ToHost(pathName);
  if (StatHost(host)) return Fail(ERROR_ALREADY_EXISTS);
  if (!ParentExists(host)) return Fail(ERROR_PATH_NOT_FOUND);
  // EEXIST can still occur if the folder appears after the check above. It is mapped by hand
  // because ErrorFromErrno would give ERROR_FILE_EXISTS.
  if (mkdir(host.c_str(), 0777) != 0) return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR pathName) {
  if (!pathName || !*pathName) return Fail(ERROR_PATH_NOT_FOUND);
  std::string host = tarvo::path::ToHost(pathName);
  auto st = StatHost(host);
  if (!st) return Fail(NotFoundError(host));
  if (!S_ISDIR(st->st_mode)) return Fail(ERROR_DIRECTORY);
  // A folder with contents is refused by the host and comes back as ERROR_DIR_NOT_EMPTY.
  if (rmdir(host.c_str()) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR fileName) {
  if (!fileName || !*fileName) return Fail(ERROR_PATH_NOT_FOUND);
  std::string host = tarvo::path::ToHost(fileName);
  auto st = StatHost(host);
  if (!st) return Fail(NotFoundError(host));
  // The host would let a read-only file be unlinked if its folder is writable, so the attribute is
  // enforced here, ahead of the sharing test.
  if (S_ISDIR(st->st_mode) || IsReadOnly(*st)) return Fail(ERROR_ACCESS_DENIED);
  if (!ShareAllowsDelete(*st)) return Fail(ERROR_SHARING_VIOLATION);
  if (unlink(host.c_str()) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR newName, BOOL failIfExists) {
  if (!existing || !*existing || !newName || !*newName) return Fail(ERROR_PATH_NOT_FOUND);
  std::string from = tarvo::path::ToHost(existing);
  std::string to = tarvo::path::ToHost(newName);
  auto src = StatHost(from);
  if (!src) return Fail(NotFoundError(from));
  if (S_ISDIR(src->st_mode)) return Fail(ERROR_ACCESS_DENIED);
  auto dst = StatHost(to);
  if (dst) {
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(dst->st_mode) || IsReadOnly(*dst)) return Fail(ERROR_ACCESS_DENIED);
    // Opening the target empties it, so copying a file onto itself would destroy the source before
    // it was read. Device and inode also catch a different spelling or a link.
    if (dst->st_dev == src->st_dev && dst->st_ino == src->st_ino) return Fail(ERROR_SHARING_VIOLATION);
  } else if (!ParentExists(to)) {
    return Fail(ERROR_PATH_NOT_FOUND);
  }
  // failIfExists is passed on as the exclusive flag, so the host repeats the existence check at
  // the moment of creation.
  if (DWORD error = CopyHostFile(from, to, failIfExists)) return Fail(error);
  return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
  if (!existing || !*existing || !newName || !*newName) return Fail(ERROR_PATH_NOT_FOUND);
  std::string from = tarvo::path::ToHost(existing);
  std::string to = tarvo::path::ToHost(newName);
  auto src = StatHost(from);
  if (!src) return Fail(NotFoundError(from));
  // Moving takes the old name away, so it needs the same consent from open handles as deleting.
  if (!ShareAllowsDelete(*src)) return Fail(ERROR_SHARING_VIOLATION);
  auto dst = StatHost(to);
  bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  // Has to come before the checks on an existing target, or renaming "a.txt" to "A.TXT" could fail
  // with ERROR_ALREADY_EXISTS against itself.
  if (dst && dst->st_dev == src->st_dev && dst->st_ino == src->st_ino) {
    // The same file under another spelling: a change of case of the last component.
    to = to.substr(0, to.rfind('/') + 1) + WrittenName(newName);
    if (::rename(from.c_str(), to.c_str()) != 0) return Fail(ErrorFromErrno(errno));
    return TRUE;
  }
  if (dst && !replace) return Fail(ERROR_ALREADY_EXISTS);
  // Replacement works only from file to file: a folder on either side is refused, as is a
  // read-only target.
  if (dst && (S_ISDIR(dst->st_mode) || S_ISDIR(src->st_mode) || IsReadOnly(*dst))) return Fail(ERROR_ACCESS_DENIED);
  if (dst && !ShareAllowsDelete(*dst)) return Fail(ERROR_SHARING_VIOLATION);
  if (!dst && !ParentExists(to)) return Fail(ERROR_PATH_NOT_FOUND);
  // Without the replace flag the check for a target is made again in the rename, since one may
  // have appeared after the lookup.
  int rc = replace ? ::rename(from.c_str(), to.c_str()) : RenameNoReplace(from, to);
  if (rc == 0) return TRUE;
  // Mapped by hand so that a late collision gives the same code as the check above, not
  // ERROR_FILE_EXISTS.
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (errno != EXDEV) return Fail(ErrorFromErrno(errno));
  // Another file system: a file is copied and the original deleted; a folder cannot move.
  if (S_ISDIR(src->st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
  // The copy is exclusive unless replacing was asked for. If it fails, the function returns here
  // and the source stays in place.
  if (DWORD error = CopyHostFile(from, to, !replace)) return Fail(error);
  unlink(from.c_str());
  return TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR newName) {
  // Passes no MOVEFILE_REPLACE_EXISTING, so an existing target is refused unless it is the source
  // itself under another spelling.
  return MoveFileExA(existing, newName, MOVEFILE_COPY_ALLOWED);
}
