// The path mapping: Windows paths in code page 936 onto host paths in UTF-8, and back.
#define TARVO_HOST_CRT
#include <dirent.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files_internal.h"
#include "win_files.h"

namespace tarvo::files {
namespace {

// One iconv descriptor per direction and thread; iconv state is not shareable between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> Run(std::string_view in) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 4, '\0');  // no character grows beyond four bytes
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
      return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

inline bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Length in bytes of the code-page-936 character at text[i].
size_t CharLen(std::string_view text, size_t i) {
  return (IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// True when the pattern character at p[pi] ('?' or a literal) matches the name character at n[ni].
bool CharMatches(std::string_view p, size_t pi, std::string_view n, size_t ni) {
  if (p[pi] == '?') return true;
  size_t len = CharLen(p, pi);
  if (len != CharLen(n, ni)) return false;
  return len == 1 ? Fold(p[pi]) == Fold(n[ni]) : p.compare(pi, 2, n, ni, 2) == 0;
}

// Wildcard matching in linear passes: on a mismatch the last '*' takes one more character.
bool MatchAll(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = ++pi;
      starN = ni;
    } else if (pi < p.size() && CharMatches(p, pi, n, ni)) {
      pi += CharLen(p, pi);
      ni += CharLen(n, ni);
    } else if (starP != std::string_view::npos) {
      starN += CharLen(n, starN);
      ni = starN;
      pi = starP;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

std::optional<std::string> Cp936ToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  thread_local Converter conv("UTF-8", "CP936");
  return conv.Run(text);
}

std::optional<std::string> Utf8ToCp936(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  thread_local Converter conv("CP936", "UTF-8");
  return conv.Run(text);
}

bool EqualNoCase(std::string_view a, std::string_view b, bool dbcs) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (dbcs && IsLead(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

size_t LastSeparator(std::string_view path) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < path.size(); i += CharLen(path, i))
    if (path[i] == '\\' || path[i] == '/') last = i;
  return last;
}

bool MatchWildcard(std::string_view pattern, std::string_view name) {
  if (MatchAll(pattern, name)) return true;
  // "*.*" and "name.*" also match names that have no extension at all.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return MatchAll(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

}  // namespace tarvo::files

namespace tarvo::path {
namespace {

using files::EqualNoCase;

std::string CurrentHostFolder() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

// Splits a UTF-8 path on '\' and '/', folding "." and "..", onto the components already in parts.
void AppendComponents(std::string_view path, std::vector<std::string>& parts) {
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    std::string_view comp = path.substr(start, i - start);
    start = i + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.emplace_back(comp);
  }
}

// The entry of a folder that equals name without regard to ASCII case (the smallest such name,
// so that the choice does not depend on the order of the folder), or nullopt.
std::optional<std::string> FindNoCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(dir)) {
    std::string_view entry(e->d_name);
    if (EqualNoCase(entry, name, false) && (!best || entry < *best)) best = std::string(entry);
  }
  closedir(dir);
  return best;
}

std::string HomeFolder() {
  const char* home = std::getenv("TARVO_HOME");
  if (home && *home) return home;
  const char* user = std::getenv("HOME");
  return std::string(user && *user ? user : "/tmp") + "/.local/share/tarvo";
}

std::string Ensure(std::string folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace

std::string ToHost(const char* winPath) {
  if (!winPath || !*winPath) return {};
  std::string text = files::Cp936ToUtf8(winPath).value_or(winPath);
  std::string_view rest(text);
  bool hasDrive = rest.size() >= 2 && rest[1] == ':' &&
                  ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
  if (hasDrive) rest.remove_prefix(2);
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');

  std::vector<std::string> base;
  if (!absolute) AppendComponents(CurrentHostFolder(), base);
  std::vector<std::string> parts = base;
  AppendComponents(rest, parts);

  // The current folder's own components exist as they are; only the given ones are looked up.
  std::string host;
  bool resolving = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string next = host + "/" + parts[i];
    if (resolving && i >= base.size() && !files::StatHost(next)) {
      auto found = FindNoCase(host, parts[i]);
      if (found) next = host + "/" + *found;
      else resolving = false;  // nothing below a missing component can exist
    }
    host = std::move(next);
  }
  return host.empty() ? "/" : host;
}

std::string FromHost(const std::string& hostPath) {
  std::string full = hostPath;
  if (full.empty() || full[0] != '/') full = CurrentHostFolder() + "/" + full;
  std::vector<std::string> parts;
  AppendComponents(full, parts);
  std::string win = "C:";
  for (const std::string& p : parts) {
    win += '\\';
    win += files::Utf8ToCp936(p).value_or(p);
  }
  return parts.empty() ? "C:\\" : win;
}

std::string WindowsFolder() { return Ensure(HomeFolder() + "/windows"); }
std::string SystemFolder() { return Ensure(HomeFolder() + "/windows/system32"); }
std::string TempFolder() { return Ensure(HomeFolder() + "/temp"); }

}  // namespace tarvo::path
