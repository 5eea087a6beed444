// Finding module files in host folders.
#include "module_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace tarvo::kernel {
namespace {

// Resolves a file name within a host folder, trying the exact spelling first and scanning the
// directory for a spelling that differs in ASCII case if that fails. Either way the result must be
// a regular file, with symbolic links followed by stat.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The entry of `folder` equal to `name` without regard to case; empty when none.
std::string MatchNoCase(const std::string& folder, const std::string& name) {
  // An empty folder means the current directory, in line with Join, which then returns the bare
  // name.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* e = readdir(dir)) {
    if (SameNameNoCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

bool SameNameNoCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Bytes of multi-byte UTF-8 characters lie outside A to Z, so they must match exactly.
           auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
           return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
         });
}

std::string FindFileInFolder(const std::string& folder, const std::string& name) {
  std::string exact = Join(folder, name);
  if (IsRegularFile(exact)) return exact;
  std::string other = MatchNoCase(folder, name);
  if (!other.empty() && IsRegularFile(Join(folder, other))) return Join(folder, other);
  return {};
}

}  // namespace tarvo::kernel
