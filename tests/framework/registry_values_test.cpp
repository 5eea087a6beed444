// The game's registry values below the maker's key: defaults on failure, creation on write.
#include "registry_values.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "test_env.h"

namespace {

// Exercises reading and writing of registry values by subkey, following a missing key, a missing
// value, a buffer that is too small and a write that fails. Each test works under subkeys of its
// own, so what one stores does not change what another finds absent. Buffers are filled with a
// known byte before a failing read, which shows exactly which bytes the read touched.
const BYTE kFill = 0xAA;

TEST(RegistryValues, MissingSubkeyGivesTheDefaultAndWriteCreatesIt) {
  DWORD value = 0;
  EXPECT_FALSE(
      ReadTWRegistryValueEx("Game\\Fresh", "Level", reinterpret_cast<BYTE*>(&value), 4, 42));
  EXPECT_EQ(value, 42u);

  DWORD seven = 7;
  ASSERT_TRUE(WriteTWRegistryValue("Game\\Fresh", "Level", REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&seven), 4));
  // Opening the full path directly shows where the relative subkey lands: below
  // Software\Tessarwind of the current user.
  HKEY key;
  ASSERT_EQ(
      RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\Fresh", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  RegCloseKey(key);
  // The default is still 42, so reading 7 proves the stored value was found.
  EXPECT_TRUE(
      ReadTWRegistryValueEx("Game\\Fresh", "Level", reinterpret_cast<BYTE*>(&value), 4, 42));
  EXPECT_EQ(value, 7u);
}

TEST(RegistryValues, ExDefaultFillsAtMostFourBytes) {
  // Storing a different value makes the key exist, so half the cases fail on the value and half on
  // the key.
  WriteTWRegistryValue("Game\\Ex", "Other", REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
  struct Case {
    const char* subKey;  // an existing key without the value, or a missing key
    DWORD size;
  } cases[] = {{"Game\\Ex", 8}, {"Game\\Ex", 2}, {"Game\\NoSuchKey", 8}, {"Game\\NoSuchKey", 0}};
  for (const Case& c : cases) {
    BYTE buf[8];
    std::memset(buf, kFill, sizeof buf);
    EXPECT_FALSE(ReadTWRegistryValueEx(c.subKey, "Missing", buf, c.size, 0x04030201));
    // The default 0x04030201 lies in memory as 01 02 03 04, so byte i holds i + 1. Size 8 changes
    // four bytes, size 2 two, size 0 none.
    for (DWORD i = 0; i < sizeof buf; ++i)
      EXPECT_EQ(buf[i], i < std::min<DWORD>(c.size, 4) ? i + 1 : kFill)
          << c.subKey << " " << c.size << " " << i;
  }
}

TEST(RegistryValues, VariadicReadCopiesTheDefaultOnlyWhenTheKeyIsMissing) {
  const char text[] = "shown";
  WriteTWRegistryValue("Game\\Var", "Name", REG_SZ, reinterpret_cast<const BYTE*>(text),
                       sizeof text);
  const char fallback[] = "dflt";

  char buf[16];
  DWORD size = sizeof buf;
  EXPECT_TRUE(
      ReadTWRegistryValue("Game\\Var", "Name", reinterpret_cast<BYTE*>(buf), &size, fallback));
  EXPECT_STREQ(buf, "shown");
  EXPECT_EQ(size, sizeof text);

  std::memset(buf, 'z', sizeof buf);
  // Five bytes take "dflt" with its terminator; the sixth must stay 'z'.
  size = 5;
  EXPECT_FALSE(
      ReadTWRegistryValue("Game\\Missing", "Name", reinterpret_cast<BYTE*>(buf), &size, fallback));
  EXPECT_EQ(std::string(buf, 6), std::string("dflt\0z", 6));

  std::memset(buf, 'z', sizeof buf);
  size = sizeof buf;
  EXPECT_FALSE(
      ReadTWRegistryValue("Game\\Var", "Missing", reinterpret_cast<BYTE*>(buf), &size, fallback));
  EXPECT_EQ(buf[0], 'z');  // no default when only the value is missing

  size = 2;  // too small for the value
  EXPECT_FALSE(
      ReadTWRegistryValue("Game\\Var", "Name", reinterpret_cast<BYTE*>(buf), &size, fallback));
  // The failed read still reports the size needed, 6 for "shown" with its terminator.
  EXPECT_EQ(size, sizeof text);
}

TEST(RegistryValues, WriteReportsAFailedWrite) {
  ASSERT_TRUE(
      WriteTWRegistryValue("Game\\Blocked", "A", REG_SZ, reinterpret_cast<const BYTE*>("1"), 2));
  // A folder where the registry writes its new file makes every write fail.
  std::string blocker = tarvo::test::Home() + "/registry.reg.tmp";
  ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
  EXPECT_FALSE(
      WriteTWRegistryValue("Game\\Blocked", "A", REG_SZ, reinterpret_cast<const BYTE*>("2"), 2));
  // The folder has to go, or later writes would fail too.
  rmdir(blocker.c_str());

  char buf[4];
  DWORD size = sizeof buf;
  EXPECT_TRUE(
      ReadTWRegistryValue("Game\\Blocked", "A", reinterpret_cast<BYTE*>(buf), &size, nullptr));
  EXPECT_STREQ(buf, "1");
}

}  // namespace
