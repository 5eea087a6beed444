// Profile-file helpers: typed reads and writes of INI values through the platform's profile calls.
#include "helpers_profile.h"

#include <cstdio>
#include <cstdlib>

#include "helpers_number.h"

namespace {

// Reads and writes typed values in INI files, with numbers and addresses passing through short
// text buffers on the stack. The number readers and ReadProfileIp go through ReadValue, whose
// false result selects the fallback. ReadProfileText and ReadProfileIpEx hand their fallback to
// the platform call instead.
constexpr DWORD kNumberValue = 32;
constexpr DWORD kTextValue = 80;

// The raw value into buffer; false when it is missing or empty.
bool ReadValue(const char* section, const char* key, char* buffer, DWORD size, const char* file) {
  // The empty default gives a missing key length 0, the same as an empty value.
  return GetPrivateProfileStringA(section, key, "", buffer, size, file) > 0;
}

}  // namespace

DWORD ReadProfileText(const char* section, const char* key, const char* fallback, char* buffer,
                      DWORD size, const char* file) {
  return GetPrivateProfileStringA(section, key, fallback, buffer, size, file);
}

int ReadProfileInt(const char* section, const char* key, int fallback, const char* file) {
  char value[kNumberValue];
  // The fallback covers only absent values: a text without a number, such as "abc", gives 0.
  return ReadValue(section, key, value, sizeof value, file) ? std::atoi(value) : fallback;
}

LONGLONG ReadProfileInt64(const char* section, const char* key, LONGLONG fallback,
                          const char* file) {
  char value[kNumberValue];
  return ReadValue(section, key, value, sizeof value, file) ? std::strtoll(value, nullptr, 10)
                                                           : fallback;
}

int ReadProfileNumber(const char* section, const char* key, int fallback, const char* file) {
  char value[kNumberValue];
  // "0x1F" gives 31 here, where ReadProfileInt would stop at the 'x' and give 0.
  return ReadValue(section, key, value, sizeof value, file) ? ParseNumberEx(value) : fallback;
}

DWORD ReadProfileIp(const char* section, const char* key, DWORD fallback, const char* file) {
  char value[kTextValue];
  return ReadValue(section, key, value, sizeof value, file) ? ParseDottedIp(value) : fallback;
}

DWORD ReadProfileIpEx(const char* section, const char* key, const char* fallback, const char* file) {
  char value[kTextValue];
  // The fallback goes through the same parser as a stored value.
  GetPrivateProfileStringA(section, key, fallback ? fallback : "", value, sizeof value, file);
  return ParseDottedIp(value);
}

BOOL WriteProfileText(const char* section, const char* key, const char* text, const char* file) {
  // The platform call removes the key when text is null.
  return WritePrivateProfileStringA(section, key, text, file);
}

BOOL WriteProfileInt(const char* section, const char* key, int value, const char* file) {
  char text[kNumberValue];
  std::snprintf(text, sizeof text, "%d", value);
  return WritePrivateProfileStringA(section, key, text, file);
}

BOOL WriteProfileInt64(const char* section, const char* key, LONGLONG value, const char* file) {
  char text[kNumberValue];
  // The longest value, -9223372036854775808, takes 20 characters and its NUL, so it fits the
  // buffer.
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  return WritePrivateProfileStringA(section, key, text, file);
}
