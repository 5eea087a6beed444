// Folder searches: FindFirstFileA, FindNextFileA and FindClose over a snapshot of one folder.
#define TARVO_HOST_CRT
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "files_internal.h"
#include "kobject.h"
#include "win_files.h"

namespace tarvo::files {
namespace {

// The entries a search found, handed out one by one.
class FindObject : public kernel::KObject {
 public:
  // Holds the complete result of the scan, so entries created or deleted during the search do not
  // change what it returns.
  explicit FindObject(std::vector<WIN32_FIND_DATAA> entries) : entries_(std::move(entries)) {}
  bool Next(WIN32_FIND_DATAA* out) {
    // At the end *out is left untouched and further calls keep returning false.
    if (next_ >= entries_.size()) return false;
    *out = entries_[next_++];
    return true;
  }

 private:
  std::vector<WIN32_FIND_DATAA> entries_;
  size_t next_ = 0;
};

WIN32_FIND_DATAA MakeEntry(const std::string& name, const struct stat& st) {
  // Zeroed first, so a folder reports size 0 and unused fields hold no stray data.
  WIN32_FIND_DATAA d{};
  d.dwFileAttributes = AttributesOf(st);
  d.ftCreationTime = ToFileTime(st.st_mtim);  // no creation time on the host: see GetFileTime
  d.ftLastAccessTime = ToFileTime(st.st_atim);
  d.ftLastWriteTime = ToFileTime(st.st_mtim);
  if (!S_ISDIR(st.st_mode)) {
    uint64_t size = static_cast<uint64_t>(st.st_size);
    // A file of 5368709120 bytes is stored as high 1 and low 1073741824.
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size);
  }
  // Copies the terminator too, so the name must be shorter than MAX_PATH; Scan drops longer ones
  // before calling.
  std::memcpy(d.cFileName, name.c_str(), name.size() + 1);
  return d;
}

// "." and ".." first, then by name without regard to case, as the platform's file system lists.
bool ListedBefore(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
  auto rank = [](const char* n) { return !std::strcmp(n, ".") ? 0 : !std::strcmp(n, "..") ? 1 : 2; };
  int ra = rank(a.cFileName), rb = rank(b.cFileName);
  if (ra != rb) return ra < rb;
  int c = strcasecmp(a.cFileName, b.cFileName);
  // Host names may differ only in case, such as "Readme" and "README". The exact comparison then
  // decides, which keeps the order the same from one search to the next.
  return c != 0 ? c < 0 : std::strcmp(a.cFileName, b.cFileName) < 0;
}

std::vector<WIN32_FIND_DATAA> Scan(const std::string& folder, std::string_view pattern) {
  std::vector<WIN32_FIND_DATAA> found;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be read looks like one without matches, so FindFirstFileA reports
  // ERROR_FILE_NOT_FOUND.
  if (!dir) return found;
  while (dirent* e = readdir(dir)) {
    std::string_view hostName(e->d_name);
    bool dots = hostName == "." || hostName == "..";
    if (dots && folder == "/") continue;  // the root has no "." or ".." entries on the platform
    // A name without a code-page-936 form cannot be named by the system's code; it is not listed.
    auto name = Utf8ToCp936(hostName);
    // Length and pattern are tested on the converted name, since that is the form the caller sees
    // and the one that must fit cFileName with its terminator.
    if (!name || name->size() >= MAX_PATH || !MatchWildcard(pattern, *name)) continue;
    // The lookup uses the original host name, not the converted one. An entry that vanished since
    // readdir, or a link to nothing, is left out.
    auto st = StatHost(folder + "/" + e->d_name);
    if (st) found.push_back(MakeEntry(*name, *st));
  }
  closedir(dir);
  // readdir promises no order, so the list is sorted once here.
  std::sort(found.begin(), found.end(), ListedBefore);
  return found;
}

}  // namespace
}  // namespace tarvo::files

using namespace tarvo::files;

HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  if (!fileName || !*fileName) return SetLastError(ERROR_PATH_NOT_FOUND), INVALID_HANDLE_VALUE;
  std::string_view path(fileName);
  // "C:\dir\*.txt" splits into "C:\dir\" and "*.txt", "C:*.c" into "C:" and "*.c", and a plain
  // "*.c" searches ".".
  size_t sep = LastSeparator(path);
  bool drive = path.size() >= 2 && path[1] == ':';
  std::string folder;
  std::string_view pattern;
  if (sep != std::string_view::npos) {
    // The separator stays with the folder, because "C:\" is the root of the drive while "C:" means
    // its current folder.
    folder = std::string(path.substr(0, sep + 1));
    pattern = path.substr(sep + 1);
  } else {
    folder = drive ? std::string(path.substr(0, 2)) : ".";
    pattern = drive ? path.substr(2) : path;
  }
  std::string host = tarvo::path::ToHost(folder.c_str());
  auto st = StatHost(host);
  if (!st || !S_ISDIR(st->st_mode)) return SetLastError(ERROR_PATH_NOT_FOUND), INVALID_HANDLE_VALUE;
  auto entries = Scan(host, pattern);
  if (entries.empty()) return SetLastError(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
  auto search = std::make_shared<FindObject>(std::move(entries));
  // Cannot fail, as an empty list has already returned. The first entry is consumed here, so
  // FindNextFileA starts with the second.
  search->Next(findData);
  return tarvo::kernel::AddHandle(std::move(search));
}

BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA findData) {
  auto search = tarvo::kernel::LookupHandleAs<FindObject>(find);
  if (!search) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  // The search stays open after the last entry; its handle is freed by closing it, not by reaching
  // the end.
  if (!search->Next(findData)) return SetLastError(ERROR_NO_MORE_FILES), FALSE;
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE find) {
  // The typed lookup keeps a handle of another kind, such as an open file, from being removed
  // through this call.
  if (!tarvo::kernel::LookupHandleAs<FindObject>(find)) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  return tarvo::kernel::RemoveHandle(find);
}
