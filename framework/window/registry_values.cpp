// The game's own registry values below the maker's key, outside the application's profile.
#include "registry_values.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

namespace {

// Reads and writes values below one fixed path of the current user's registry, opening and closing
// the key within each call so that no handle outlives it. The readers share OpenMakerKey, which
// gives null when the key is missing or refuses full access; they then fall back to the default,
// where one is given, or to an empty text. Only WriteTWRegistryValue creates a key.
std::string MakerPath(LPCSTR subKey) {
  return std::string("Software\\Tessarwind\\") + (subKey ? subKey : "");
}

HKEY OpenMakerKey(LPCSTR subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, MakerPath(subKey).c_str(), 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return nullptr;
  return key;
}

}  // namespace

BOOL ReadTWRegistryValue(LPCSTR subKey, LPCSTR name, LPBYTE buffer, ...) {
  va_list args;
  va_start(args, buffer);
  // The compiler does not check these two arguments: callers must pass a DWORD* and then a
  // pointer, in this order, even when there is no default.
  DWORD* size = va_arg(args, DWORD*);
  const void* defaultData = va_arg(args, const void*);
  va_end(args);

  HKEY key = OpenMakerKey(subKey);
  if (!key) {
    if (buffer && size && defaultData) std::memcpy(buffer, defaultData, *size);
    return FALSE;
  }
  LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, buffer, size);
  LONG closed = RegCloseKey(key);
  return rc == ERROR_SUCCESS && closed == ERROR_SUCCESS;
}

BOOL ReadTWRegistryValueEx(LPCSTR subKey, LPCSTR name, LPBYTE buffer, DWORD size,
                           DWORD defaultValue) {
  BOOL read = FALSE;
  if (HKEY key = OpenMakerKey(subKey)) {
    // The query overwrites its size argument, so it gets a copy, and size still bounds the copying
    // of the default below.
    DWORD got = size;
    read = RegQueryValueExA(key, name, nullptr, nullptr, buffer, &got) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  // Only the four bytes of the default exist, so a larger buffer gets no more than those.
  if (!read && buffer)
    std::memcpy(buffer, &defaultValue, std::min<DWORD>(size, sizeof defaultValue));
  return read;
}

DWORD ReadTWRegistryNumber(LPCSTR subKey, LPCSTR name, DWORD defaultValue, DWORD low, DWORD high) {
  HKEY key = OpenMakerKey(subKey);
  if (!key) return defaultValue;
  DWORD value = 0, type = REG_NONE, size = sizeof value;
  const LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  // Four bytes of REG_BINARY fail on the type, and a REG_DWORD of two bytes fails on the size.
  // Both bounds belong to the range.
  if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value || value < low || value > high)
    return defaultValue;
  return value;
}

BOOL ReadTWRegistryText(LPCSTR subKey, LPCSTR name, char* buffer, DWORD size) {
  if (!buffer || size == 0) return FALSE;
  buffer[0] = 0;
  HKEY key = OpenMakerKey(subKey);
  if (!key) return FALSE;
  // One byte is held back for the terminator: with size 16 at most 15 bytes are read, so
  // buffer[got] is at most index 15.
  DWORD type = REG_NONE, got = size - 1;
  const LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &got);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || got > size - 1) {
    buffer[0] = 0;
    return FALSE;
  }
  buffer[got] = 0;  // a stored text need not end in a zero
  return TRUE;
}

// A value that could not be written is reported as a failure, not hidden behind the close.
BOOL WriteTWRegistryValue(LPCSTR subKey, LPCSTR name, DWORD type, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  DWORD disposition;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, MakerPath(subKey).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return FALSE;
  LONG written = RegSetValueExA(key, name, 0, type, data, size);
  LONG closed = RegCloseKey(key);
  return written == ERROR_SUCCESS && closed == ERROR_SUCCESS;
}
