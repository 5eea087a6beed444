// Windows paths of module and resource calls mapped onto the host's files.
#include "module_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "edge_text.h"

namespace tarvo::kernel {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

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
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
           return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
         });
}

std::string HostPathOf(std::string_view windowsPath) {
  std::string p = AnsiToUtf8(windowsPath);
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    p.erase(0, 2);
    if (p.empty() || p[0] != '/') p.insert(0, "/");
  }
  std::string out = p.size() > 0 && p[0] == '/' ? "/" : "";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    std::string part = p.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string exact = Join(out, part);
    if (part != "." && part != ".." && !Exists(exact)) {
      std::string other = MatchNoCase(out, part);
      if (!other.empty()) exact = Join(out, other);
    }
    out = exact;
  }
  return out;
}

std::string WindowsPathOf(std::string_view hostPath) {
  std::string p = Utf8ToAnsi(hostPath);
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

std::string FindFileInFolder(const std::string& folder, const std::string& name) {
  std::string exact = Join(folder, name);
  if (IsRegularFile(exact)) return exact;
  std::string other = MatchNoCase(folder, name);
  if (!other.empty() && IsRegularFile(Join(folder, other))) return Join(folder, other);
  return {};
}

}  // namespace tarvo::kernel
