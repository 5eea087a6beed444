// Folder calls: full path names, the current folder, the Windows, system and temporary folders.
#define TARVO_HOST_CRT
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files_internal.h"
#include "win_files.h"

using namespace tarvo::files;

namespace {

// Copies text with its NUL when it fits: the length without NUL, else the size needed with NUL.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  // The NUL must fit too: "C:\" has 3 characters, so size 4 copies it and returns 3, while size 3
  // copies nothing and returns 4.
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

std::string CurrentFolder() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    // ERANGE only means the buffer is too short, so it doubles and getcwd runs again; any other
    // failure falls back to the root.
    if (errno != ERANGE) return "C:\\";
    buf.resize(buf.size() * 2);
  }
  return tarvo::path::FromHost(buf.data());
}

// Appends the components of a code-page-936 path to parts, folding "." and "..".
void Fold(std::string_view path, std::vector<std::string_view>& parts) {
  size_t start = 0;
  // The loop runs one step past the last byte, because the end of the text counts as a separator
  // and closes the last component.
  for (size_t i = 0; i <= path.size();) {
    bool atSep = i == path.size() || path[i] == '\\' || path[i] == '/';
    if (!atSep) {
      // A lead byte takes its trail byte along, since a trail byte can be 0x5C, which would
      // otherwise be read as a backslash.
      i += (static_cast<unsigned char>(path[i]) >= 0x81 && i + 1 < path.size()) ? 2 : 1;
      continue;
    }
    std::string_view comp = path.substr(start, i - start);
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!comp.empty() && comp != ".") {
      // The views point into path, so the caller's text must outlive parts.
      parts.push_back(comp);
    }
    start = ++i;
  }
}

// The full Windows form of a path, decided from the text alone as the platform does.
std::string FullPath(std::string_view path) {
  bool drive = path.size() >= 2 && path[1] == ':';
  std::string_view rest = drive ? path.substr(2) : path;
  bool rooted = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  std::string base = rooted ? std::string(drive ? path.substr(0, 2) : "C:") : CurrentFolder();
  std::string prefix = base.substr(0, 2);
  std::vector<std::string_view> parts;
  // The base goes in first so that ".." in the given path can remove its folders: "..\a.txt" in
  // C:\x\y gives C:\x\a.txt. A rooted path has a base of two characters, which adds nothing here.
  Fold(std::string_view(base).substr(2), parts);
  Fold(rest, parts);
  std::string full = prefix;
  for (std::string_view p : parts) (full += '\\') += p;
  size_t last = LastSeparator(path);
  bool trailing = last != std::string_view::npos && last + 1 == path.size();
  if (parts.empty() || trailing) full += '\\';
  return full;
}

}  // namespace

DWORD WINAPI GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  if (!fileName || !*fileName) return SetLastError(ERROR_INVALID_NAME), 0;
  std::string full = FullPath(fileName);
  DWORD n = CopyOut(full, buffer, bufferLength);
  if (filePart && n < bufferLength) {
    // A separator at the very end, as in "C:\a\", means there is no file name; for "C:\a\b.txt"
    // filePart points at the b.
    size_t sep = LastSeparator(full);
    *filePart = sep + 1 == full.size() ? nullptr : buffer + sep + 1;
  }
  return n;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  return CopyOut(CurrentFolder(), buffer, bufferLength);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName) {
  if (!pathName || !*pathName) return SetLastError(ERROR_PATH_NOT_FOUND), FALSE;
  std::string host = tarvo::path::ToHost(pathName);
  auto st = StatHost(host);
  if (!st) return SetLastError(NotFoundError(host)), FALSE;
  if (!S_ISDIR(st->st_mode)) return SetLastError(ERROR_DIRECTORY), FALSE;
  // This moves the whole host process, and CurrentFolder and ToHost read the folder back from
  // there, so later relative paths follow it.
  if (chdir(host.c_str()) != 0) return SetLastError(ErrorFromErrno(errno)), FALSE;
  return TRUE;
}

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  return CopyOut(tarvo::path::FromHost(tarvo::path::WindowsFolder()), buffer, size);
}

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
  return CopyOut(tarvo::path::FromHost(tarvo::path::SystemFolder()), buffer, size);
}

DWORD WINAPI GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  return CopyOut(tarvo::path::FromHost(tarvo::path::TempFolder()) + "\\", buffer, bufferLength);
}

UINT WINAPI GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (!pathName || !tempFileName) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  std::string folder(pathName);
  size_t sep = LastSeparator(folder);
  // Without a separator, sep is npos and sep + 1 wraps to 0, which differs from the size of a
  // non-empty folder, so the backslash is added. An empty folder has size 0 and needs its own
  // test.
  if (folder.empty() || sep + 1 != folder.size()) folder += '\\';
  std::string pre(prefix ? prefix : "");
  size_t cut = 0;
  // Three characters are kept, not three bytes, so a double-byte character is not cut in half; cut
  // can reach 6.
  for (int chars = 0; cut < pre.size() && chars < 3; ++chars)
    cut += (static_cast<unsigned char>(pre[cut]) >= 0x81 && cut + 1 < pre.size()) ? 2 : 1;
  pre.resize(cut);

  auto nameOf = [&](UINT n) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", n & 0xFFFFu);
    return folder + pre + hex + ".tmp";
  };
  // A number given by the caller only forms the name; no file is created or looked for.
  if (unique != 0) {
    std::string name = nameOf(unique);
    if (name.size() >= MAX_PATH) return SetLastError(ERROR_FILENAME_EXCED_RANGE), 0;
    std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    return unique & 0xFFFFu;
  }
  // Numbers are tried from a per-process starting point until one names no file yet.
  static std::atomic<UINT> counter{static_cast<UINT>(getpid())};
  for (int tries = 0; tries < 0x10000; ++tries) {
    UINT n = counter.fetch_add(1) & 0xFFFFu;
    // 0 is the failure result, so it cannot serve as a number.
    if (n == 0) continue;
    std::string name = nameOf(n);
    if (name.size() >= MAX_PATH) return SetLastError(ERROR_FILENAME_EXCED_RANGE), 0;
    // CREATE_NEW tests and creates in one step, so two callers cannot both get the same name. The
    // empty file stays behind and keeps the name taken.
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      std::memcpy(tempFileName, name.c_str(), name.size() + 1);
      return n;
    }
    // A taken or refused name leads to the next number; any other error would recur, so it ends
    // the search and stays as the last error.
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ACCESS_DENIED) return 0;
  }
  return SetLastError(ERROR_FILE_EXISTS), 0;
}
