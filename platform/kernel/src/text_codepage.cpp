// Code pages 936, 950 and UTF-8 to and from UTF-16, through the C library's iconv.
#include <iconv.h>

#include <array>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <optional>

#include "text_internal.h"
#include "win_text.h"

namespace tarvo::text {
namespace {

enum class CodePage { k936, k950, kUtf8, kCount };

std::optional<CodePage> Resolve(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case 936:
      return CodePage::k936;
    case 950:
      return CodePage::k950;
    case CP_UTF8:
      return CodePage::kUtf8;
    default:
      return std::nullopt;
  }
}

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr std::array<const char*, 3> kIconvNames = {"CP936", "CP950", "UTF-8"};

// iconv descriptors are not shareable between threads, and opening one costs far more than a short
// conversion, so each thread keeps its own, opened on first use.
class Converters {
 public:
  ~Converters() {
    for (auto& pair : descriptors_) {
      for (iconv_t cd : pair) {
        if (cd != kNone) iconv_close(cd);
      }
    }
  }
  // toUnicode: bytes of the code page to UTF-16; otherwise the reverse. Reset before each use.
  iconv_t Get(CodePage page, bool toUnicode) {
    iconv_t& cd = descriptors_[static_cast<size_t>(page)][toUnicode ? 0 : 1];
    if (cd == kNone) {
      const char* name = kIconvNames[static_cast<size_t>(page)];
      cd = toUnicode ? iconv_open(kUtf16, name) : iconv_open(name, kUtf16);
      assert(cd != kNone && "the C library lacks a code page converter");
    } else {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return cd;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  std::array<std::array<iconv_t, 2>, static_cast<size_t>(CodePage::kCount)> descriptors_{
      {{kNone, kNone}, {kNone, kNone}, {kNone, kNone}}};
};

iconv_t Converter(CodePage page, bool toUnicode) {
  thread_local Converters converters;
  return converters.Get(page, toUnicode);
}

constexpr char16_t kReplacement = u'\uFFFD';

// Bytes to skip at an undecodable position: a double-byte pair whose trail is in the trail range
// is one bad character; anything else is one bad byte.
size_t BadSequenceLength(CodePage page, const char* at, size_t left) {
  if (page == CodePage::kUtf8 || left < 2) return 1;
  const auto lead = static_cast<unsigned char>(at[0]);
  const auto trail = static_cast<unsigned char>(at[1]);
  return IsLeadByte(lead) && trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// Decodes bytes to UTF-16 into out. Undecodable input fails when strict, else becomes '?' (double
// byte pages) or U+FFFD (UTF-8).
bool Decode(CodePage page, std::string_view in, std::u16string& out, bool strict) {
  out.clear();
  size_t ascii = 0;
  while (ascii < in.size() && static_cast<unsigned char>(in[ascii]) < 0x80) ++ascii;
  out.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(ascii));
  if (ascii == in.size()) return true;

  // Every byte yields at most one unit (a 4-byte UTF-8 sequence yields two), so this never grows.
  const size_t start = out.size();
  out.resize(start + in.size() - ascii);
  iconv_t cd = Converter(page, true);
  char* inPtr = const_cast<char*>(in.data() + ascii);
  size_t inLeft = in.size() - ascii;
  char* outPtr = reinterpret_cast<char*>(out.data() + start);
  size_t outLeft = (out.size() - start) * sizeof(char16_t);
  while (inLeft > 0) {
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
    assert(errno == EILSEQ || errno == EINVAL);
    if (strict) return false;
    const size_t skip = BadSequenceLength(page, inPtr, inLeft);
    const char16_t unit = page == CodePage::kUtf8 ? kReplacement : u'?';
    std::memcpy(outPtr, &unit, sizeof unit);
    outPtr += sizeof unit;
    outLeft -= sizeof unit;
    inPtr += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(out.size() - outLeft / sizeof(char16_t));
  return true;
}

// The default character for unmappable units: the caller's (one or two bytes) or '?'.
std::string_view DefaultChar(const char* given) {
  if (given == nullptr || given[0] == '\0') return "?";
  return std::string_view(given, CharBytes(given, 0, 2));
}

// Encodes UTF-16 into out. A unit the code page cannot hold fails when strict, else becomes the
// default character (double-byte pages, setting *usedDefault) or U+FFFD (UTF-8, lone surrogates).
bool Encode(CodePage page, std::u16string_view in, std::string& out, std::string_view fallback,
            BOOL* usedDefault, bool strict) {
  out.clear();
  size_t ascii = 0;
  while (ascii < in.size() && in[ascii] < 0x80) ++ascii;
  out.reserve(in.size());
  for (size_t i = 0; i < ascii; ++i) out.push_back(static_cast<char>(in[i]));
  if (ascii == in.size()) return true;

  // A unit needs at most 3 bytes (a surrogate pair 4 for 2 units); a default character at most 2.
  const size_t start = out.size();
  out.resize(start + (in.size() - ascii) * 3);
  iconv_t cd = Converter(page, false);
  char* inPtr = reinterpret_cast<char*>(const_cast<char16_t*>(in.data() + ascii));
  size_t inLeft = (in.size() - ascii) * sizeof(char16_t);
  char* outPtr = out.data() + start;
  size_t outLeft = out.size() - start;
  while (inLeft > 0) {
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
    assert(errno == EILSEQ || errno == EINVAL);
    if (strict) return false;
    char16_t unit;
    std::memcpy(&unit, inPtr, sizeof unit);
    size_t units = 1;
    std::string_view replacement = "\xEF\xBF\xBD";
    if (page != CodePage::kUtf8) {
      // A surrogate pair is one character and gets one default character.
      if (unit >= 0xD800 && unit < 0xDC00 && inLeft >= 4) {
        char16_t low;
        std::memcpy(&low, inPtr + 2, sizeof low);
        if (low >= 0xDC00 && low < 0xE000) units = 2;
      }
      replacement = fallback;
      if (usedDefault != nullptr) *usedDefault = TRUE;
    }
    std::memcpy(outPtr, replacement.data(), replacement.size());
    outPtr += replacement.size();
    outLeft -= replacement.size();
    inPtr += units * sizeof(char16_t);
    inLeft -= units * sizeof(char16_t);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(out.size() - outLeft);
  return true;
}

bool ValidMultiByteFlags(CodePage page, DWORD flags) {
  if (page == CodePage::kUtf8) return (flags & ~DWORD{MB_ERR_INVALID_CHARS}) == 0;
  constexpr DWORD kKnown = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
  constexpr DWORD kBothForms = MB_PRECOMPOSED | MB_COMPOSITE;
  return (flags & ~kKnown) == 0 && (flags & kBothForms) != kBothForms;
}

bool ValidWideFlags(CodePage page, DWORD flags) {
  if (page == CodePage::kUtf8) return (flags & ~DWORD{WC_ERR_INVALID_CHARS}) == 0;
  constexpr DWORD kKnown = WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                           WC_NO_BEST_FIT_CHARS;
  return (flags & ~kKnown) == 0;
}

// Copies a converted result to the caller's buffer by the platform's size rules.
template <class Char>
int Deliver(const std::basic_string<Char>& result, Char* target, int targetLength) {
  if (result.size() > static_cast<size_t>(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int needed = static_cast<int>(result.size());
  if (targetLength == 0) return needed;
  if (needed > targetLength) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(target, result.data(), result.size() * sizeof(Char));
  return needed;
}

}  // namespace

std::string Cp936ToUtf8(std::string_view text) {
  std::u16string wide;
  std::string out;
  Decode(CodePage::k936, text, wide, false);
  Encode(CodePage::kUtf8, wide, out, "?", nullptr, false);
  return out;
}

std::string Utf8ToCp936(std::string_view text) {
  std::u16string wide;
  std::string out;
  Decode(CodePage::kUtf8, text, wide, false);
  for (char16_t& unit : wide) {
    if (unit == kReplacement) unit = u'?';
  }
  Encode(CodePage::k936, wide, out, "?", nullptr, false);
  return out;
}

}  // namespace tarvo::text

using tarvo::text::CodePage;

UINT WINAPI GetACP() { return 936; }
UINT WINAPI GetOEMCP() { return 936; }

BOOL WINAPI IsDBCSLeadByte(BYTE testChar) { return tarvo::text::IsLeadByte(testChar); }

BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar) {
  const auto page = tarvo::text::Resolve(codePage);
  if (!page) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return *page != CodePage::kUtf8 && tarvo::text::IsLeadByte(testChar);
}

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                               LPWSTR wide, int wideLength) {
  const auto page = tarvo::text::Resolve(codePage);
  if (!page || multiByte == nullptr || multiByteLength == 0 || multiByteLength < -1 ||
      wideLength < 0 || (wideLength > 0 && wide == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!tarvo::text::ValidMultiByteFlags(*page, flags)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const size_t length = multiByteLength == -1 ? std::strlen(multiByte) + 1
                                              : static_cast<size_t>(multiByteLength);
  std::u16string result;
  if (!tarvo::text::Decode(*page, {multiByte, length}, result, flags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return tarvo::text::Deliver(result, wide, wideLength);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength,
                               LPSTR multiByte, int multiByteLength, LPCSTR defaultChar,
                               LPBOOL usedDefaultChar) {
  const auto page = tarvo::text::Resolve(codePage);
  if (!page || wide == nullptr || wideLength == 0 || wideLength < -1 || multiByteLength < 0 ||
      (multiByteLength > 0 && multiByte == nullptr) ||
      (*page == CodePage::kUtf8 && (defaultChar != nullptr || usedDefaultChar != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!tarvo::text::ValidWideFlags(*page, flags)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t length = static_cast<size_t>(wideLength);
  if (wideLength == -1) length = std::char_traits<char16_t>::length(wide) + 1;
  if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
  std::string result;
  if (!tarvo::text::Encode(*page, {wide, length}, result, tarvo::text::DefaultChar(defaultChar),
                           usedDefaultChar, flags & WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return tarvo::text::Deliver(result, multiByte, multiByteLength);
}
