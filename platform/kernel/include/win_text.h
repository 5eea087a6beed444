// Text of the stand-in: code pages (936 is the system's), byte-string calls and formatting.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "win_types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define ERROR_INVALID_FLAGS 1004L
#define ERROR_NO_UNICODE_TRANSLATION 1113L

// The system's ANSI and OEM code page: always 936 here.
UINT WINAPI GetACP();
UINT WINAPI GetOEMCP();

// TRUE when the byte starts a double-byte character of the system code page.
BOOL WINAPI IsDBCSLeadByte(BYTE testChar);
// The same for code page 936, 950 or the system's; UTF-8 has no lead bytes. Others: FALSE with
// ERROR_INVALID_PARAMETER.
BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar);

// Converts code-page bytes (936, 950, 65001 or CP_ACP) to UTF-16. A length of -1 converts up to and
// including the terminator; a target size of 0 returns the size needed. Returns the units written,
// or 0 with ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS or (with
// MB_ERR_INVALID_CHARS) ERROR_NO_UNICODE_TRANSLATION.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                               LPWSTR wide, int wideLength);
// Converts UTF-16 to code-page bytes, with the same length rules. A character the code page lacks
// becomes the default character ('?' unless given) and sets *usedDefaultChar; for CP_UTF8 both
// must be NULL.
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength,
                               LPSTR multiByte, int multiByteLength, LPCSTR defaultChar,
                               LPBOOL usedDefaultChar);

// Byte strings. NULL arguments give the platform's failure results instead of faults.
int WINAPI lstrlenA(LPCSTR text);
LPSTR WINAPI lstrcpyA(LPSTR target, LPCSTR source);
// Copies at most maxLength - 1 bytes and always terminates (when maxLength > 0).
LPSTR WINAPI lstrcpynA(LPSTR target, LPCSTR source, int maxLength);
LPSTR WINAPI lstrcatA(LPSTR target, LPCSTR source);
// -1, 0 or 1 by byte order; the case-insensitive form folds ASCII letters only, never a trail byte.
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);
#define lstrlen lstrlenA
#define lstrcpy lstrcpyA
#define lstrcpyn lstrcpynA
#define lstrcat lstrcatA
#define lstrcmp lstrcmpA
#define lstrcmpi lstrcmpiA

// Upper- or lower-cases ASCII letters in place (a pointer whose high word is zero is one character,
// returned converted). Trail bytes of double-byte characters are left alone.
LPSTR WINAPI CharUpperA(LPSTR text);
LPSTR WINAPI CharLowerA(LPSTR text);
// The next or previous character, stepping over double-byte characters whole.
LPSTR WINAPI CharNextA(LPCSTR current);
LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR current);
#define CharUpper CharUpperA
#define CharLower CharLowerA
#define CharNext CharNextA
#define CharPrev CharPrevA

// number × numerator ÷ denominator in 64 bits, rounded half away from zero; -1 for a zero
// denominator or a result that does not fit.
int WINAPI MulDiv(int number, int numerator, int denominator);

// Formats with the platform's rules: no floating point, output capped at 1024 bytes with the
// terminator. Returns the bytes stored, without the terminator.
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...);
int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list args);
#define wsprintf wsprintfA
#define wvsprintf wvsprintfA

// The runtime's byte-string calls. Comparisons fold ASCII to lower case and keep double-byte
// characters whole; they return the difference of the first differing bytes.
int __cdecl _stricmp(const char* a, const char* b);
int __cdecl _strnicmp(const char* a, const char* b, size_t count);
char* __cdecl _strlwr(char* text);
char* __cdecl _strupr(char* text);

// The runtime's formatting (with its size prefixes: h, l, ll, I32, I64, I, w). When the output
// exceeds count bytes, count bytes are stored without a terminator and the result is -1; when it
// fills count exactly no terminator is stored either.
int __cdecl _snprintf(char* buffer, size_t count, const char* format, ...);
int __cdecl _vsnprintf(char* buffer, size_t count, const char* format, va_list args);

// Number texts. A radix outside 2..36 yields an empty text. Only radix 10 shows a sign; other
// radices write the value's two's-complement bits.
char* __cdecl _itoa(int value, char* buffer, int radix);
char* __cdecl _ltoa(LONG value, char* buffer, int radix);
char* __cdecl _ultoa(ULONG value, char* buffer, int radix);
char* __cdecl _i64toa(__int64 value, char* buffer, int radix);
char* __cdecl _ui64toa(ULONGLONG value, char* buffer, int radix);
// Leading blanks, a sign and decimal digits; saturates at the 64-bit limits.
__int64 __cdecl _atoi64(const char* text);

// Escapes the bytes of an address that may be altered in transport (controls, space, bytes of
// 0x80 and above, and " < > [ \ ] ^ ` { | }) as "%XX", '%' only with URL_ESCAPE_PERCENT. Without
// URL_ESCAPE_SEGMENT_ONLY the text is a whole address: the part from the first '?' or '#' on stays as
// it is; with it the text is one segment, and '#', '/' and '?' are escaped too. *size gives
// the buffer's size and receives the length written (without the terminator), or the size needed
// (with it) and E_POINTER when the buffer is too small.
#define URL_ESCAPE_SEGMENT_ONLY 0x00002000u
#define URL_ESCAPE_PERCENT 0x00001000u
HRESULT WINAPI UrlEscapeA(LPCSTR url, LPSTR escaped, LPDWORD size, DWORD flags);

namespace tarvo::text {

// System code page text to UTF-8 and back, for the edges (file names, terminal). Never fails:
// what cannot be converted becomes '?'.
std::string Cp936ToUtf8(std::string_view text);
std::string Utf8ToCp936(std::string_view text);

}  // namespace tarvo::text
