// Registry values written by tests under HKEY_CURRENT_USER (keys created as needed).
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "windows.h"

namespace tarvo::test {

// Both typed helpers pass their bytes and size through SetRegistryValue, whose fatal assertions
// end only that helper: the calling test runs on unless it checks for the failure itself.
inline void SetRegistryValue(LPCSTR path, LPCSTR name, DWORD type, const void* data, DWORD size) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

inline void SetRegistryText(LPCSTR path, LPCSTR name, LPCSTR text) {
  // REG_SZ data counts its terminating null, so "abc" is stored as 4 bytes.
  SetRegistryValue(path, name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

inline void SetRegistryDword(LPCSTR path, LPCSTR name, DWORD value) {
  SetRegistryValue(path, name, REG_DWORD, &value, sizeof value);
}

}  // namespace tarvo::test
