// What the path, file, search and profile code of the kernel stand-in share.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "win_files.h"
#include "win_types.h"

namespace tarvo::files {

// Sets the thread's last error and gives FALSE, as a failed call returns.
inline BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Whether an access mask asks to read, or to write.
inline bool Reads(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL)) != 0; }
inline bool Writes(DWORD access) { return (access & (GENERIC_WRITE | GENERIC_ALL)) != 0; }

// Text conversions between code page 936 (inside) and UTF-8 (names on disk); nullopt when the
// text is not valid in the source code page or has no form in the target one.
std::optional<std::string> Cp936ToUtf8(std::string_view text);
std::optional<std::string> Utf8ToCp936(std::string_view text);

// True when two texts are equal without regard to ASCII case; with dbcs, the trail byte of a
// code-page-936 double-byte character is compared exactly.
bool EqualNoCase(std::string_view a, std::string_view b, bool dbcs);
// Matches a name against a pattern of '*' and '?' without regard to ASCII case, character by
// character in code page 936; a pattern ending in ".*" also matches names without an extension.
bool MatchWildcard(std::string_view pattern, std::string_view name);

// Position of the last '\\' or '/' of a code-page-936 path (trail bytes are not separators), or npos.
size_t LastSeparator(std::string_view path);

// The platform's error code for an errno value of a failed host call.
DWORD ErrorFromErrno(int err);
// stat of a host path; nullopt when it does not exist.
std::optional<struct stat> StatHost(const std::string& hostPath);
// ERROR_FILE_NOT_FOUND when the host path's folder exists, else ERROR_PATH_NOT_FOUND.
DWORD NotFoundError(const std::string& hostPath);
// True when the host's parent folder of a path exists.
bool ParentExists(const std::string& hostPath);
// The platform's attributes for a stat result.
DWORD AttributesOf(const struct stat& st);
// True when the file carries the platform's read-only attribute (no write permission for anyone).
inline bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }
// A host time as a FILETIME (100 ns units since 1601).
FILETIME ToFileTime(const struct timespec& ts);

// Records an open of a file for the share checks; false (and nothing recorded) when an earlier open
// of the same file refuses the new access or the new share mode refuses an earlier open.
bool ShareAcquire(const struct stat& st, DWORD access, DWORD share, uint64_t* ticket);
// False when the file is open without FILE_SHARE_DELETE, so it may not be deleted or renamed.
bool ShareAllowsDelete(const struct stat& st);
// Forgets an open recorded by ShareAcquire.
void ShareRelease(uint64_t ticket);

}  // namespace tarvo::files
