// The process's own command line, and the platform's rules for splitting and quoting one.
#include "command_line.h"

#include <iconv.h>

#include <mutex>

#include "win_process.h"

int __argc = 0;
char** __argv = nullptr;

namespace tarvo::process {
namespace {

struct CommandLine {
  std::mutex lock;
  std::vector<std::string> words;
  std::vector<char*> argv;
  std::string line;
};

CommandLine& TheCommandLine() {
  static auto* commandLine = new CommandLine;
  return *commandLine;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Convert(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  bool ok = iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return text;
  out.resize(out.size() - outLeft);
  return out;
}

// Reads the program word at the start of line; returns the position after it.
size_t SplitProgram(const std::string& line, std::string* program) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    size_t end = line.find('"', i + 1);
    if (end == std::string::npos) end = line.size();
    *program = line.substr(i + 1, end - i - 1);
    return end < line.size() ? end + 1 : end;
  }
  size_t end = i;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  *program = line.substr(i, end - i);
  return end;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words(1);
  size_t i = SplitProgram(line, &words[0]);
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string word;
    bool quoted = false;
    while (i < line.size()) {
      char c = line[i];
      if (c == '\\') {
        size_t slashes = 0;
        while (i < line.size() && line[i] == '\\') ++slashes, ++i;
        bool beforeQuote = i < line.size() && line[i] == '"';
        word.append(beforeQuote ? slashes / 2 : slashes, '\\');
        if (beforeQuote && slashes % 2) {  // an escaped quote; an even run leaves it to toggle
          word += '"';
          ++i;
        }
      } else if (c == '"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          word += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else if (!quoted && IsBlank(c)) {
        break;
      } else {
        word += c;
        ++i;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string JoinCommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    if (w) line += ' ';
    bool plain = !word.empty() && word.find_first_of(" \t\"") == std::string::npos;
    if (w == 0 || plain) {
      line += w == 0 && !plain ? '"' + word + '"' : word;
      continue;
    }
    line += '"';
    size_t slashes = 0;
    for (char c : word) {
      if (c == '\\') {
        ++slashes;
        continue;
      }
      line.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
      slashes = 0;
      line += c;
    }
    line.append(slashes * 2, '\\');  // before the closing quote
    line += '"';
  }
  return line;
}

std::string Cp936ToUtf8(const std::string& text) { return Convert("UTF-8", "CP936", text); }
std::string Utf8ToCp936(const std::string& text) { return Convert("CP936", "UTF-8", text); }

void SetCommandLine(int argc, const char* const* argv) {
  CommandLine& c = TheCommandLine();
  std::lock_guard<std::mutex> g(c.lock);
  c.words.clear();
  for (int i = 0; i < argc; ++i) c.words.push_back(Utf8ToCp936(argv[i] ? argv[i] : ""));
  c.argv.clear();
  for (std::string& word : c.words) c.argv.push_back(word.data());
  c.argv.push_back(nullptr);
  c.line = JoinCommandLine(c.words);
  __argc = argc;
  __argv = c.argv.data();
}

}  // namespace tarvo::process

LPSTR WINAPI GetCommandLineA() {
  auto& c = tarvo::process::TheCommandLine();
  std::lock_guard<std::mutex> g(c.lock);
  return c.line.data();
}
