// Code-page conversions at the stand-in's edges (file names, resources, the terminal), over iconv.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvo::kernel {

// Converts bytes from one iconv encoding to another; nothing when the input does not convert.
std::optional<std::string> ConvertEncoding(const char* to, const char* from, std::string_view in);

// UTF-16LE (as stored in resources) to code page 936; unconvertible text gives nothing.
std::optional<std::string> Utf16ToAnsi(std::u16string_view text);
// Code page 936 to UTF-16; unconvertible text gives nothing.
std::optional<std::u16string> AnsiToUtf16(std::string_view text);
// Code page 936 to UTF-8 (names on disk, the terminal); invalid bytes are kept as they are.
std::string AnsiToUtf8(std::string_view text);
// UTF-8 to code page 936; invalid bytes are kept as they are.
std::string Utf8ToAnsi(std::string_view text);

}  // namespace tarvo::kernel
