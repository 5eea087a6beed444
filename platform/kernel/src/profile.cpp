// Private-profile (INI) files: read and written whole, line by line, keeping what is not changed.
#define TARVO_HOST_CRT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "files_internal.h"
#include "win_files.h"

namespace tarvo::files {
namespace {

// One line of the file: its text and its own line end ("\r\n", "\n" or none for the last).
struct Line {
  std::string text;
  std::string eol;
};

enum class Kind { Blank, Comment, Section, Key };

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

Kind KindOf(std::string_view text) {
  std::string_view t = Trim(text);
  if (t.empty()) return Kind::Blank;
  if (t[0] == ';') return Kind::Comment;
  if (t[0] == '[') return Kind::Section;
  return Kind::Key;
}

// The name of a section line: between '[' and ']' (or the end of the line), without blanks.
std::string_view SectionName(std::string_view text) {
  std::string_view t = Trim(text).substr(1);
  size_t close = t.find(']');
  return Trim(close == std::string_view::npos ? t : t.substr(0, close));
}

// The key of a key line (the whole line when it has no '=') and its value.
std::string_view KeyOf(std::string_view text) {
  std::string_view t = Trim(text);
  return Trim(t.substr(0, t.find('=')));
}

std::string_view ValueOf(std::string_view text) {
  std::string_view t = Trim(text);
  size_t eq = t.find('=');
  return eq == std::string_view::npos ? std::string_view() : Trim(t.substr(eq + 1));
}

// A profile file in memory, with the whereabouts of its sections.
class Profile {
 public:
  // Reads the file; a missing file is an empty profile.
  explicit Profile(const char* fileName) : host_(HostPath(fileName)) {
    auto st = StatHost(host_);
    int fd = st && S_ISREG(st->st_mode) ? open(host_.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    exists_ = fd >= 0;
    if (!exists_) return;
    std::string bytes;
    char buf[16384];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      bytes.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    Split(bytes);
  }

  bool exists() const { return exists_; }
  const std::vector<Line>& lines() const { return lines_; }

  // The index of the first line of the named section, or -1.
  ptrdiff_t FindSection(std::string_view name) const {
    for (size_t i = 0; i < lines_.size(); ++i)
      if (KindOf(lines_[i].text) == Kind::Section && EqualNoCase(SectionName(lines_[i].text), Trim(name), true))
        return static_cast<ptrdiff_t>(i);
    return -1;
  }
  // One past the last line of the section that starts at header.
  size_t SectionEnd(ptrdiff_t header) const {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < lines_.size() && KindOf(lines_[i].text) != Kind::Section) ++i;
    return i;
  }
  // One past the last line of the section that is not blank (where new keys go).
  size_t SectionContentEnd(ptrdiff_t header) const {
    size_t end = SectionEnd(header);
    while (end > static_cast<size_t>(header) + 1 && KindOf(lines_[end - 1].text) == Kind::Blank) --end;
    return end;
  }
  // The index of the key's line in the section, or -1.
  ptrdiff_t FindKey(ptrdiff_t header, std::string_view key) const {
    for (size_t i = static_cast<size_t>(header) + 1, end = SectionEnd(header); i < end; ++i)
      if (KindOf(lines_[i].text) == Kind::Key && EqualNoCase(KeyOf(lines_[i].text), Trim(key), true))
        return static_cast<ptrdiff_t>(i);
    return -1;
  }

  void Erase(size_t from, size_t to) { lines_.erase(lines_.begin() + from, lines_.begin() + to); }
  void Replace(size_t index, std::string text) { lines_[index].text = std::move(text); }
  void Insert(size_t index, std::vector<std::string> texts) {
    if (index > 0 && lines_[index - 1].eol.empty()) lines_[index - 1].eol = "\r\n";
    std::vector<Line> added;
    for (std::string& t : texts) added.push_back(Line{std::move(t), "\r\n"});
    lines_.insert(lines_.begin() + index, added.begin(), added.end());
  }
  void Append(std::vector<std::string> texts) { Insert(lines_.size(), std::move(texts)); }

  // Writes the profile to a new file beside the old one and puts it in its place. 0 or an error.
  DWORD Save() const {
    if (host_.empty()) return ERROR_PATH_NOT_FOUND;
    auto st = StatHost(host_);
    if (st && (S_ISDIR(st->st_mode) || IsReadOnly(*st))) return ERROR_ACCESS_DENIED;
    if (!st && !ParentExists(host_)) return ERROR_PATH_NOT_FOUND;
    std::string temp = host_ + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return ErrorFromErrno(errno);
    std::string bytes;
    for (const Line& l : lines_) (bytes += l.text) += l.eol;
    bool ok = fchmod(fd, st ? (st->st_mode & 07777) : 0644) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
      ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
    DWORD error = ok ? 0 : ErrorFromErrno(errno ? errno : ENOSPC);
    close(fd);
    if (!error && ::rename(temp.c_str(), host_.c_str()) != 0) error = ErrorFromErrno(errno);
    if (error) unlink(temp.c_str());
    return error;
  }

 private:
  // A bare file name lives in the Windows folder.
  static std::string HostPath(const char* fileName) {
    std::string_view name(fileName);
    if (name.empty()) return {};
    if (LastSeparator(name) != std::string_view::npos || name.find(':') != std::string_view::npos)
      return tarvo::path::ToHost(fileName);
    return tarvo::path::ToHost((tarvo::path::FromHost(tarvo::path::WindowsFolder()) + "\\" + fileName).c_str());
  }

  void Split(const std::string& bytes) {
    size_t start = 0;
    while (start < bytes.size()) {
      size_t nl = bytes.find('\n', start);
      size_t end = nl == std::string::npos ? bytes.size() : nl;
      size_t textEnd = (end > start && bytes[end - 1] == '\r') ? end - 1 : end;
      lines_.push_back(Line{bytes.substr(start, textEnd - start), bytes.substr(textEnd, end - textEnd + (nl != std::string::npos))});
      start = end + 1;
    }
  }

  std::string host_;
  bool exists_ = false;
  std::vector<Line> lines_;
};

std::mutex& ProfileLock() {
  static std::mutex* lock = new std::mutex;  // outlives static destructors
  return *lock;
}

// Copies a text, cut to size - 1 characters; returns the characters copied.
DWORD CopyText(std::string_view text, LPSTR buffer, DWORD size) {
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Copies texts as a list ended by an empty one; a list that does not fit is cut and ended by two
// NULs, and size - 2 returned.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
  std::string joined;
  for (const std::string& s : items) (joined += s) += '\0';
  if (joined.size() + 1 <= size) {
    std::memcpy(buffer, joined.data(), joined.size());
    buffer[joined.size()] = '\0';
    return static_cast<DWORD>(joined.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, joined.data(), size - 2);
  buffer[size - 2] = buffer[size - 1] = '\0';
  return size - 2;
}

std::vector<std::string> SectionNames(const Profile& p) {
  std::vector<std::string> names;
  for (const Line& l : p.lines()) {
    if (KindOf(l.text) != Kind::Section) continue;
    std::string name(SectionName(l.text));
    bool seen = false;
    for (const std::string& n : names) seen = seen || EqualNoCase(n, name, true);
    if (!seen) names.push_back(std::move(name));
  }
  return names;
}

// The key lines of a section: their keys, or (whole) the trimmed lines.
std::vector<std::string> SectionItems(const Profile& p, const char* section, bool wholeLines) {
  std::vector<std::string> items;
  ptrdiff_t header = p.FindSection(section);
  if (header < 0) return items;
  for (size_t i = static_cast<size_t>(header) + 1, end = p.SectionEnd(header); i < end; ++i)
    if (KindOf(p.lines()[i].text) == Kind::Key)
      items.emplace_back(wholeLines ? Trim(p.lines()[i].text) : KeyOf(p.lines()[i].text));
  return items;
}

// The value of a key with one pair of enclosing quotes removed, or nullopt when there is no key.
std::optional<std::string> LookUp(const Profile& p, const char* section, const char* key) {
  ptrdiff_t header = p.FindSection(section);
  ptrdiff_t line = header < 0 ? -1 : p.FindKey(header, key);
  if (line < 0) return std::nullopt;
  std::string_view v = ValueOf(p.lines()[static_cast<size_t>(line)].text);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

void RemoveSection(Profile& p, const char* section) {
  for (ptrdiff_t header; (header = p.FindSection(section)) >= 0;) p.Erase(static_cast<size_t>(header), p.SectionEnd(header));
}

BOOL Saved(const Profile& p) {
  DWORD error = p.Save();
  if (error) SetLastError(error);
  return error == 0;
}

}  // namespace
}  // namespace tarvo::files

using namespace tarvo::files;

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                      LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  if (!fileName) fileName = "win.ini";
  std::lock_guard<std::mutex> g(ProfileLock());
  Profile p(fileName);
  if (!p.exists()) SetLastError(ERROR_FILE_NOT_FOUND);
  if (!section) return CopyList(SectionNames(p), buffer, size);
  if (!key) return CopyList(SectionItems(p, section, false), buffer, size);
  if (auto value = LookUp(p, section, key)) return CopyText(*value, buffer, size);
  std::string_view def(defaultValue ? defaultValue : "");
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  return CopyText(def, buffer, size);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  std::optional<std::string> value;
  {
    std::lock_guard<std::mutex> g(ProfileLock());
    value = LookUp(Profile(fileName ? fileName : "win.ini"), section, key);
  }
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  const char* s = value->c_str();
  if (*s == '-') return 0;  // a negative value reads as 0
  if (*s == '+') ++s;
  UINT result = 0;
  for (; *s >= '0' && *s <= '9'; ++s) result = result * 10 + static_cast<UINT>(*s - '0');
  return result;
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section) return (key || value) ? (SetLastError(ERROR_INVALID_PARAMETER), FALSE) : TRUE;  // a flush
  if (!fileName) fileName = "win.ini";
  std::lock_guard<std::mutex> g(ProfileLock());
  Profile p(fileName);
  if (!key || !value) {
    if (!p.exists()) return TRUE;  // nothing to delete
    if (!key) {
      RemoveSection(p, section);
    } else {
      ptrdiff_t header = p.FindSection(section);
      ptrdiff_t line = header < 0 ? -1 : p.FindKey(header, key);
      if (line < 0) return TRUE;
      p.Erase(static_cast<size_t>(line), static_cast<size_t>(line) + 1);
    }
    return Saved(p);
  }
  ptrdiff_t header = p.FindSection(section);
  if (header < 0) {
    p.Append({"[" + std::string(section) + "]", std::string(key) + "=" + value});
  } else if (ptrdiff_t line = p.FindKey(header, key); line >= 0) {
    p.Replace(static_cast<size_t>(line), std::string(KeyOf(p.lines()[static_cast<size_t>(line)].text)) + "=" + value);
  } else {
    p.Insert(p.SectionContentEnd(header), {std::string(key) + "=" + value});
  }
  return Saved(p);
}

DWORD WINAPI GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  if (!section) return CopyList({}, buffer, size);
  std::lock_guard<std::mutex> g(ProfileLock());
  return CopyList(SectionItems(Profile(fileName ? fileName : "win.ini"), section, true), buffer, size);
}

BOOL WINAPI WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName) {
  if (!section) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  if (!fileName) fileName = "win.ini";
  std::lock_guard<std::mutex> g(ProfileLock());
  Profile p(fileName);
  if (!lines) {
    if (!p.exists()) return TRUE;
    RemoveSection(p, section);
    return Saved(p);
  }
  std::vector<std::string> texts;
  for (const char* l = lines; *l; l += std::strlen(l) + 1) texts.emplace_back(l);
  ptrdiff_t header = p.FindSection(section);
  if (header < 0) {
    texts.insert(texts.begin(), "[" + std::string(section) + "]");
    p.Append(std::move(texts));
  } else {
    size_t from = static_cast<size_t>(header) + 1;
    p.Erase(from, p.SectionContentEnd(header));
    p.Insert(from, std::move(texts));
  }
  return Saved(p);
}

DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName) {
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, fileName);
}
