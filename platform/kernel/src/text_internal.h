// Text helpers shared inside the stand-in: double-byte walking, ASCII folding and the formatter.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace tarvo::text {

// Bytes 0x81..0xFE start a double-byte character in code pages 936 and 950.
constexpr bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Bytes of the character at text[i] within length bytes: 2 for a lead byte with a byte after it
// (a lead byte at the very end stands alone), otherwise 1.
constexpr size_t CharBytes(const char* text, size_t i, size_t length) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < length &&
                 text[i + 1] != '\0'
             ? 2
             : 1;
}

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Folds the ASCII letters of length bytes in place, stepping over double-byte characters.
void FoldAscii(char* text, size_t length, bool upper);

// The two formatting dialects: the platform's (no floating point, no '*', no '+' or ' ' flags)
// and the runtime's printf.
enum class FormatRules { kPlatform, kRuntime };

// Appends the formatted text to out, stopping after limit bytes. False when the output was cut.
bool AppendFormatV(std::string& out, FormatRules rules, const char* format, va_list args,
                   size_t limit = std::string::npos);

}  // namespace tarvo::text
