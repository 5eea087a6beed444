// File helpers: whole files, parts of files, moving, deleting and walking folder trees.
#include "helpers_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "checksums.h"
#include "helpers_path.h"

namespace {

// Larger parts are refused rather than allocated.
constexpr DWORD kRangeLimit = 0x40000000u;

// Matches every name with a leading dot, so WalkFolderTree passes over ".cache" as well as "." and
// "..".
bool IsDotName(const char* name) { return name[0] == '.'; }
// Deletion needs this exact test: a skipped ".cache" would stay behind and keep its folder from
// being removed.
bool IsSelfOrParent(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool WriteAll(HANDLE file, const void* data, DWORD length) {
  DWORD written = 0;
  // A short write counts as a failure even when the call itself succeeds.
  return WriteFile(file, data, length, &written, nullptr) && written == length;
}

bool ReadAll(HANDLE file, void* data, DWORD length) {
  DWORD read = 0;
  // ReadFile succeeds with fewer bytes at the end of a file, so the count has to be compared too.
  return ReadFile(file, data, length, &read, nullptr) && read == length;
}

}  // namespace

// Works depth first, because RemoveDirectoryA takes only an empty folder. An item that cannot be
// deleted makes the result FALSE, but the rest is still tried.
BOOL DeleteDirectoryTree(const char* folder) {
  if (!folder || !*folder) return FALSE;
  const std::string base = folder;
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((base + "\\*.*").c_str(), &entry);
  BOOL ok = TRUE;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (IsSelfOrParent(entry.cFileName)) continue;
      const std::string path = base + "\\" + entry.cFileName;
      const bool isFolder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
      if (!(isFolder ? DeleteDirectoryTree(path.c_str()) : DeleteFileA(path.c_str()))) ok = FALSE;
    } while (FindNextFileA(find, &entry));
    FindClose(find);
  }
  // The removal stands first in the expression so that it is attempted even when ok is already
  // FALSE.
  return RemoveDirectoryA(folder) && ok;
}

BOOL DeletePathTree(const char* path) {
  if (!path || !*path) return FALSE;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return DeleteDirectoryTree(path);
  return DeleteFileA(path);
}

DWORD GetFileSizeByName(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Failure is INVALID_FILE_SIZE, which keeps it apart from an empty file's 0.
  if (file == INVALID_HANDLE_VALUE) return INVALID_FILE_SIZE;
  const DWORD size = GetFileSize(file, nullptr);
  CloseHandle(file);
  return size;
}

BYTE* ReadFileRange(const char* path, DWORD offset, LONG length, DWORD before, DWORD after,
                    DWORD* read) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD size = GetFileSize(file, nullptr);
  BYTE* block = nullptr;
  // A negative length means the rest of the file: offset 200 of 1000 bytes gives 800.
  const DWORD wanted = length < 0 ? (offset <= size ? size - offset : 0) : static_cast<DWORD>(length);
  // Testing offset against size first keeps the subtraction from wrapping. With each part at most
  // 0x40000000, the allocation below is at most 3221225473 bytes, which fits even a 32-bit size_t.
  const bool fits = offset <= size && wanted <= size - offset && wanted <= kRangeLimit &&
                    before <= kRangeLimit && after <= kRangeLimit;
  if (fits && SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == offset) {
    // The zeroed block gives blank margins before and after the data, plus one more byte that ends
    // text with a NUL. The caller releases it with free.
    block = static_cast<BYTE*>(std::calloc(size_t{before} + wanted + after + 1, 1));
    if (block && !ReadAll(file, block + before, wanted)) {
      std::free(block);
      block = nullptr;
    }
  }
  CloseHandle(file);
  // The count is stored only on success; an empty file still returns a block, with a count of 0.
  if (block && read) *read = wanted;
  return block;
}

BOOL MoveFileReplacing(const char* from, const char* to) {
  // The source is checked before the target is deleted, so a missing source does not cost the
  // caller the old target.
  if (!from || !to || GetFileAttributesA(from) == INVALID_FILE_ATTRIBUTES) return FALSE;
  // MoveFileA does not overwrite, so the target goes first; the result is ignored because there
  // may be no target.
  DeleteFileA(to);
  return MoveFileA(from, to);
}

HANDLE OpenOrCreateFile(const char* path) {
  auto open = [path] {
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE file = open();
  // Only a missing folder is worth a second try. Other errors, such as a sharing violation, return
  // INVALID_HANDLE_VALUE at once.
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND &&
      CreatePathFolders(path))
    file = open();
  return file;
}

BOOL WalkFolderTree(const char* folder, FolderWalkCallback callback, void* context) {
  if (!folder || !callback) return FALSE;
  const std::string base = folder;
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((base + "\\*.*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return FALSE;
  do {
    if (IsDotName(entry.cFileName)) continue;
    const std::string path = base + "\\" + entry.cFileName;
    // The callback sees a folder before its contents.
    callback(path.c_str(), entry, context);
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      WalkFolderTree(path.c_str(), callback, context);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  // TRUE means only that the top folder could be listed; results from subfolders are dropped.
  return TRUE;
}

DWORD HashFile(const char* path) {
  DWORD length = 0;
  // An unreadable file hashes to 0, while an empty one still gets a block and goes through
  // HashString with length 0.
  BYTE* data = ReadFileRange(path, 0, -1, 0, 0, &length);
  if (!data) return 0;
  const DWORD hash = HashString(data, length);
  std::free(data);
  return hash;
}

BOOL WriteWholeFile(const char* path, const void* data, DWORD length) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  const bool ok = length == 0 || WriteAll(file, data, length);
  // CloseHandle comes first so that the handle is released even after a failed write.
  return CloseHandle(file) && ok;
}

BOOL AppendToFile(const char* path, const void* data, DWORD length) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  // A missing file has just been created empty, so the append then starts at 0.
  const bool ok = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
                  (length == 0 || WriteAll(file, data, length));
  return CloseHandle(file) && ok;
}

BOOL RotateFileNames(const char* path, int count) {
  if (!path || !*path || count < 1) return FALSE;
  auto numbered = [path](int n) { return std::string(path) + "." + std::to_string(n); };
  // With count 3, ".3" is deleted, ".2" becomes ".3", ".1" becomes ".2" and the file itself
  // becomes ".1".
  DeleteFileA(numbered(count).c_str());
  // Going from the highest number down frees each target name before it is needed. Gaps in the
  // numbering are ignored.
  for (int n = count - 1; n >= 1; --n) rename(numbered(n).c_str(), numbered(n + 1).c_str());
  // Only this last rename decides the result, so a missing file gives FALSE although the older
  // ones have already moved up.
  return rename(path, numbered(1).c_str()) == 0;
}
