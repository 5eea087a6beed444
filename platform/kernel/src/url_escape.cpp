// The shell's escaping of addresses: unsafe bytes become "%XX".
#include <cstring>
#include <string>

#include "win_text.h"

namespace {

// Escapes an address into a string first and copies it out only when the caller's buffer can hold
// it whole. Unsafe decides byte by byte, with the flags settling '%', '#', '/' and '?'.
bool Unsafe(unsigned char c, DWORD flags) {
  if (c <= 0x20 || c >= 0x7F) return true;
  if (std::strchr("\"<>[\\]^`{|}", c)) return true;
  if (c == '%') return (flags & URL_ESCAPE_PERCENT) != 0;
  if (c == '#' || c == '/' || c == '?') return (flags & URL_ESCAPE_SEGMENT_ONLY) != 0;
  return false;
}

}  // namespace

HRESULT WINAPI UrlEscapeA(LPCSTR url, LPSTR escaped, LPDWORD size, DWORD flags) {
  if (!url || !escaped || !size) return E_INVALIDARG;
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  const bool segment = (flags & URL_ESCAPE_SEGMENT_ONLY) != 0;
  for (const char* p = url; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (!segment && (c == '?' || c == '#')) {
      out += p;  // the query or fragment of a whole address stays as it is
      break;
    }
    if (Unsafe(c, flags)) {
      // The two halves of the byte become hex digits: a space, 0x20, gives "%20".
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  // On failure size reports the room needed with the terminator; on success, the length without
  // it.
  if (out.size() + 1 > *size) {
    *size = static_cast<DWORD>(out.size() + 1);
    return E_POINTER;
  }
  std::memcpy(escaped, out.c_str(), out.size() + 1);
  *size = static_cast<DWORD>(out.size());
  return S_OK;
}
