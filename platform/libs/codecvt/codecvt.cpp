// codecvt.dll: code-page conversion of texts and byte runs over iconv, with a default character.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The platform's 16-bit word; the module stands alone, without the stand-in's headers.
using WORD = uint16_t;

#define CODECVT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string IconvName(int codePage) {
  switch (codePage) {
    case 65001:
      return "UTF-8";
    case 1200:
      return "UTF-16LE";
    case 20127:
      return "ASCII";
    default:
      return "CP" + std::to_string(codePage);
  }
}

bool IsDoubleByteCodePage(int codePage) {
  return codePage == 936 || codePage == 950 || codePage == 932 || codePage == 949;
}

// Bytes of the source character at p, so that an unconvertible one is skipped whole.
size_t CharLength(int codePage, const unsigned char* p, size_t left) {
  if (IsDoubleByteCodePage(codePage)) return (p[0] >= 0x81 && p[0] <= 0xFE && left >= 2) ? 2 : 1;
  if (codePage == 65001) {
    size_t n = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 1;
    return n <= left ? n : left;
  }
  return 1;
}

// Converts in into at most capacity bytes at out; returns the bytes written, or -1.
int Convert(const char* in, size_t inLength, char* out, size_t capacity, int from, int to,
            WORD defaultChar) {
  iconv_t cd = iconv_open(IconvName(to).c_str(), IconvName(from).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  std::vector<char> fallback;
  if (defaultChar == 0)
    fallback = {'?'};
  else if (defaultChar < 0x100)
    fallback = {static_cast<char>(defaultChar)};
  else
    fallback = {static_cast<char>(defaultChar & 0xFF), static_cast<char>(defaultChar >> 8)};

  char* src = const_cast<char*>(in);
  size_t srcLeft = inLength;
  char* dst = out;
  size_t dstLeft = capacity;
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) break;  // cut: no room for the next character
    if (fallback.size() > dstLeft) break;
    std::memcpy(dst, fallback.data(), fallback.size());
    dst += fallback.size();
    dstLeft -= fallback.size();
    size_t skip = CharLength(from, reinterpret_cast<unsigned char*>(src), srcLeft);
    src += skip;
    srcLeft -= skip;
  }
  iconv_close(cd);
  return static_cast<int>(capacity - dstLeft);
}

}  // namespace

// Converts the zero-terminated text source from one code page to another into destination, which
// holds strlen(source) + 1 bytes: a result that would be longer is cut at a character boundary.
// A character the target cannot show becomes defaultChar (low byte first when it is two bytes;
// 0 means '?'). Returns the length written (the terminator not counted), or -1 (destination
// untouched) when a code page is unknown.
CODECVT_EXPORT int TranStrCodePage(const char* source, char* destination, int fromCodePage,
                                   int toCodePage, WORD defaultChar) {
  if (!source || !destination) return -1;
  size_t length = std::strlen(source);
  std::string copy(source, length);  // source and destination may be the same buffer
  int n = Convert(copy.data(), length, destination, length, fromCodePage, toCodePage, defaultChar);
  if (n >= 0) destination[n] = '\0';  // a refused conversion leaves the destination as it was
  return n;
}

// TranStrCodePage in place: the text is replaced by its conversion, never longer than it was.
CODECVT_EXPORT int TranCodePage(char* text, int fromCodePage, int toCodePage, WORD defaultChar) {
  return TranStrCodePage(text, text, fromCodePage, toCodePage, defaultChar);
}

// Converts sourceLength bytes (NULs included) into at most destinationSize bytes; returns the
// number of bytes written, or -1 when a code page is unknown.
CODECVT_EXPORT int TranDatCodePage(const char* source, int sourceLength, char* destination,
                                   int destinationSize, int fromCodePage, int toCodePage,
                                   WORD defaultChar) {
  if (!source || !destination || sourceLength < 0 || destinationSize < 0) return -1;
  return Convert(source, static_cast<size_t>(sourceLength), destination,
                 static_cast<size_t>(destinationSize), fromCodePage, toCodePage, defaultChar);
}
