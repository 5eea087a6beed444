// Balloon line cutting over the system code page's double-byte characters.
#include "tw_balloon_text.h"

#include <algorithm>

#include "windows.h"

namespace {

// Bytes of the character at `at`: 2 for a lead byte with its trail, else 1.
size_t CharSize(const std::string& s, size_t at) {
  return IsDBCSLeadByte(static_cast<BYTE>(s[at])) && at + 1 < s.size() ? 2 : 1;
}

// The length of the longest prefix of `s` from `at`, at most `bytes` long, that ends on a
// character boundary; at least one character.
size_t Fit(const std::string& s, size_t at, size_t bytes) {
  size_t n = 0;
  while (at + n < s.size()) {
    const size_t size = CharSize(s, at + n);
    if (n + size > bytes && n > 0) break;
    n += size;
  }
  return n;
}

}  // namespace

std::vector<std::string> WrapBalloonLine(const std::string& part, int bytes) {
  std::vector<std::string> lines;
  const size_t width = static_cast<size_t>(std::max(bytes, 1));
  for (size_t at = 0; at < part.size();) {
    const size_t n = Fit(part, at, width);
    lines.push_back(part.substr(at, n));
    at += n;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

std::vector<std::string> WrapBalloonText(const std::string& text, int bytes, int textHeight, int gap, int height) {
  std::vector<std::string> lines;
  const size_t width = static_cast<size_t>(std::max(bytes, 1));
  const int lineHeight = textHeight + gap;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const size_t n = Fit(text, at, std::min(width, end - at));
    std::string line = text.substr(at, end == at ? 0 : n);
    at = end == at ? at + 1 : at + n;
    if (at == end && at < text.size()) ++at;  // the line break itself is dropped
    const int next = static_cast<int>(lines.size() + 1) * lineHeight;
    if (at < text.size() && next + textHeight > height) {
      // Room for " ..." is made a whole character at a time, never splitting one.
      const size_t keep = line.size() > 4 ? line.size() - 4 : 0;
      size_t cut = 0;
      while (cut < keep) cut += CharSize(line, cut);
      if (cut > keep) cut -= 2;
      lines.push_back(line.substr(0, cut) + " ...");
      return lines;
    }
    lines.push_back(line);
  }
  return lines;
}
