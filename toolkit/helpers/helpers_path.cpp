// Path helpers: folders of modules and paths, path texts, and checks and creation of folders.
#include "helpers_path.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Finds and reshapes folder and file names, and creates missing folders. One scan for the last '\'
// or ':' decides where the file name starts, for the cutting functions and the date stamps alike.
// The stamps and MakeAbsolutePath build their result apart and copy it only when it fits, so a
// refusal leaves the caller's buffer unchanged. GetExeFolder supplies the base folder when a path
// is relative or absent.
bool IsSeparator(char c) { return c == '\\' || c == ':'; }

// The position of the last '\' or ':', or -1.
int LastSeparator(const char* path) {
  // With no separator the -1 makes last + 1 equal 0, so callers take the whole text as the file
  // name.
  int last = -1;
  for (int i = 0; path[i]; ++i)
    if (IsSeparator(path[i])) last = i;
  return last;
}

bool IsDriveOnly(const std::string& prefix) { return prefix.size() == 2 && prefix[1] == ':'; }

// Creates the folder when it is not there; a drive alone or an empty prefix is taken as there.
bool EnsureFolder(const std::string& prefix) {
  // A path such as "C:\a" yields the prefix "C:", and one starting with a backslash yields an
  // empty one; neither can be created.
  if (prefix.empty() || IsDriveOnly(prefix) || DirectoryExists(prefix.c_str())) return true;
  return _mkdir(prefix.c_str()) == 0;
}

BOOL InsertStamp(char* name, int size, bool withDay) {
  if (!name || size <= 0) return FALSE;
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[16];
  if (withDay)
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d", now.wYear % 100, now.wMonth, now.wDay);
  else
    std::snprintf(stamp, sizeof stamp, "%02d%02d", now.wYear % 100, now.wMonth);
  std::string text = name;
  const size_t nameStart = static_cast<size_t>(LastSeparator(name) + 1);
  // The search starts at the file name, so dots in folder names don't count: with stamp 2403,
  // "C:\a.b\log.txt" becomes "C:\a.b\log2403.txt".
  const size_t dot = text.find('.', nameStart);
  text.insert(dot == std::string::npos ? text.size() : dot, stamp);
  if (text.size() + 1 > static_cast<size_t>(size)) return FALSE;
  std::memcpy(name, text.c_str(), text.size() + 1);
  return TRUE;
}

}  // namespace

BOOL GetModuleFolder(char* buffer, HMODULE module) {
  const DWORD n = GetModuleFileNameA(module, buffer, MAX_PATH);
  // The call returns 0 on failure and the buffer size when the name is cut, so this ends the text
  // in both cases.
  buffer[n < MAX_PATH ? n : MAX_PATH - 1] = 0;
  if (char* last = std::strrchr(buffer, '\\')) last[1] = 0;
  return TRUE;
}

void GetExeFolder(char* buffer) {
  const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  buffer[n < MAX_PATH ? n : MAX_PATH - 1] = 0;
  char* last = std::strrchr(buffer, '\\');
  if (last) *last = 0;
  else buffer[0] = 0;
}

BOOL FileExists(const char* path) {
  if (!path || !*path) return FALSE;
  // The test is a real open, so a file that exists but can't be read counts as missing.
  const HFILE file = _lopen(path, OF_READ);
  if (file == HFILE_ERROR) return FALSE;
  _lclose(file);
  return TRUE;
}

BOOL DirectoryExists(const char* path) {
  if (!path || !*path) return FALSE;
  const DWORD attributes = GetFileAttributesA(path);
  // This value has all bits set, so it must be ruled out before the folder bit is tested.
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}

BOOL MakeDirectories(const char* path) {
  if (!path || !*path) return FALSE;
  const std::string copy(path, strnlen(path, MAX_PATH - 1));
  // Each prefix before a backslash is made first, since a folder can only be created inside an
  // existing one: "C:\a\b" makes "C:\a", then the whole path.
  for (size_t i = 0; i < copy.size(); ++i)
    if (copy[i] == '\\' && !EnsureFolder(copy.substr(0, i))) return FALSE;
  return EnsureFolder(copy);
}

BOOL CreatePathFolders(const char* path) {
  if (!path || !*path) return FALSE;
  const std::string copy(path, strnlen(path, MAX_PATH - 1));
  for (size_t i = 0; i < copy.size(); ++i) {
    // Only text in front of a backslash becomes a folder, so "C:\a\f.txt" creates "C:\a" and
    // leaves the file name alone.
    if (copy[i] != '\\') continue;
    const std::string prefix = copy.substr(0, i);
    if (prefix.empty() || IsDriveOnly(prefix) || DirectoryExists(prefix.c_str())) continue;
    if (!CreateDirectoryA(prefix.c_str(), nullptr)) return FALSE;
  }
  return TRUE;
}

BOOL CutPathToFolder(char* path) {
  const int last = LastSeparator(path);
  // "C:\f.txt" is cut to "C:", without its backslash; ChangeToFolder relies on putting that back.
  path[last < 0 ? 0 : last] = 0;
  return TRUE;
}

char* CutPathToFileName(char* path) {
  const int last = LastSeparator(path);
  // The two ranges can overlap, hence memmove; the extra 1 moves the NUL along.
  if (last >= 0) std::memmove(path, path + last + 1, std::strlen(path + last + 1) + 1);
  return path;
}

char* CutAtLastBackslash(char* path) {
  if (char* last = std::strrchr(path, '\\')) *last = 0;
  return path;
}

// The result points into path itself, so it lasts only as long as that text.
const char* FileNameOfPath(const char* path) { return path + LastSeparator(path) + 1; }

char* AddTrailingBackslash(char* path, int size) {
  const size_t n = std::strlen(path);
  // The 2 covers the new backslash and the NUL. When there is no room the text stays as it was,
  // with no sign to the caller.
  if (n > 0 && path[n - 1] != '\\' && n + 2 <= static_cast<size_t>(size)) {
    path[n] = '\\';
    path[n + 1] = 0;
  }
  return path;
}

char* RemoveTrailingBackslash(char* path) {
  const size_t n = std::strlen(path);
  if (n > 0 && path[n - 1] == '\\') path[n - 1] = 0;
  return path;
}

BOOL MakeAbsolutePath(const char* path, char* out, int size) {
  if (!path || !out || size <= 0) return FALSE;
  std::string result = path;
  // A drive letter and colon are enough to count as absolute, even without a backslash after them.
  const bool absolute = path[0] == '\\' || (path[0] && path[1] == ':');
  if (!absolute) {
    char folder[MAX_PATH];
    GetExeFolder(folder);
    result = std::string(folder) + "\\" + path;
  }
  if (result.size() + 1 > static_cast<size_t>(size)) return FALSE;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return TRUE;
}

BOOL ChangeToFolder(const char* path) {
  char folder[MAX_PATH];
  if (path && *path) {
    // Works on a copy because CutPathToFolder edits its text in place.
    lstrcpynA(folder, path, sizeof folder);
    CutPathToFolder(folder);
  } else {
    GetExeFolder(folder);
  }
  // A folder at the root of a drive keeps its backslash: "C:" alone names the drive's current folder.
  if (folder[0] && folder[1] == ':' && !folder[2]) AddTrailingBackslash(folder, sizeof folder);
  // A bare file name leaves folder empty, which returns FALSE and keeps the current folder. A
  // success changes it for the whole process.
  return folder[0] && SetCurrentDirectoryA(folder);
}

BOOL InsertDateStamp(char* name, int size) { return InsertStamp(name, size, false); }
BOOL InsertDateTimeStamp(char* name, int size) { return InsertStamp(name, size, true); }
