// Cutting a text to a width with "...".
#include "text_fit.h"

#include <cstring>
#include <string>

namespace tarvo::imaging {
namespace {

constexpr char kEllipsis[] = "...";

// True when a cut before `n` splits no double-byte character: the run of high bytes just before
// it has an even length.
bool CutsWhole(const std::string& text, size_t n) {
  size_t high = 0;
  while (high < n && static_cast<unsigned char>(text[n - 1 - high]) >= 0x80) ++high;
  return high % 2 == 0;
}

}  // namespace

const char* FitText(const char* text, int maxWidth, int extra, const MeasureText& measure) {
  static std::string buffer;
  const int length = static_cast<int>(std::strlen(text));
  if (length == 0 || measure(text, length) + extra <= maxWidth) return text;
  buffer.assign(text, static_cast<size_t>(length));
  const int ellipsis = measure(kEllipsis, 3);
  size_t cut = 1;
  for (int n = length - 1; n >= 1; --n) {
    if (measure(buffer.data(), n) + extra + ellipsis <= maxWidth && CutsWhole(buffer, static_cast<size_t>(n))) {
      cut = static_cast<size_t>(n);
      break;
    }
    cut = static_cast<size_t>(n);
  }
  // When nothing fits the first byte stays, unless it starts a double-byte character.
  if (cut == 1 && !CutsWhole(buffer, 1)) cut = 0;
  buffer.resize(cut);
  buffer += kEllipsis;
  return buffer.c_str();
}

}  // namespace tarvo::imaging
