// System helpers: shell name, a registry value and the process's memory.
#include "helpers_system.h"

#include <gtest/gtest.h>

namespace {

// Checks the system helpers against the running platform: the shell's name, a registry value and
// the memory figures of this process.
TEST(HelpersSystem, ShellNameOnTheNtPlatform) { EXPECT_STREQ(GetShellName(), "CMD"); }

TEST(HelpersSystem, SetRegistryDwordStoresADwordValue) {
  ASSERT_TRUE(SetRegistryDword(HKEY_CURRENT_USER, "Software\\TarvoTest\\Dword", "Level", 0x1234u));
  HKEY key = nullptr;
  // The value is read back with the registry functions themselves, so its type is checked as well
  // as its number.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TarvoTest\\Dword", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExA(key, "Level", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 0x1234u);
  // This number is not an open key, so the write must report failure.
  EXPECT_FALSE(SetRegistryDword(reinterpret_cast<HKEY>(0x1234), "Software\\X", "V", 1));
}

TEST(HelpersSystem, ProcessMemoryIsReported) {
  SIZE_T working = 0, peak = 0;
  ASSERT_TRUE(GetProcessMemory(&working, &peak));
  EXPECT_GT(working, 0u);
  // The peak is the highest working set so far, so it cannot be below the current one.
  EXPECT_GE(peak, working);
}

}  // namespace
