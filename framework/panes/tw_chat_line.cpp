// Taking a formatted chat line apart, a double-byte character at a time.
#include "tw_chat_line.h"

#include <cstring>

namespace {

// The first place at or after `from` where `needle` starts on a character boundary; npos if none.
size_t Find(const std::string& text, size_t from, const char* needle) {
  const size_t n = std::strlen(needle);
  for (size_t i = 0; i < text.size();) {
    if (i >= from && text.compare(i, n, needle) == 0) return i;
    i += static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
  }
  return std::string::npos;
}

}  // namespace

bool ParseChatLine(const char* text, TWChatLine* line) {
  if (!text) return false;
  const std::string s(text);
  const size_t open = Find(s, 0, "[");
  if (open == std::string::npos) return false;
  size_t end = Find(s, open + 1, "<");
  if (end == std::string::npos) end = Find(s, open + 1, "]");
  if (end == std::string::npos) return false;
  const size_t colon = Find(s, end, "：");
  if (colon == std::string::npos) return false;
  line->speaker = s.substr(open + 1, end - open - 1);
  line->message = s.substr(colon + std::strlen("："));
  const size_t to = Find(s, open, "对");
  if (to != std::string::npos && to < colon) {
    const size_t after = to + std::strlen("对");
    const size_t close = Find(s, after, "]");
    const std::string whom = s.substr(after, close == std::string::npos ? std::string::npos : close + 1 - after);
    line->message = whom + "," + line->message;
  }
  return true;
}
