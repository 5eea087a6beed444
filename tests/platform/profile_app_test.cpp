// The application object's profile: values under Software\<key>\<profile>\<section> in HKCU.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "afx.h"

namespace {

// Reads a value straight from the registry, bypassing the application object.
std::string RawString(const char* path, const char* name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buf[64] = {};
  DWORD size = sizeof buf, type = 0;
  LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(key);
  // The type number comes first and the stored NUL is kept: a REG_SZ is type 1, so Blue reads as
  // "1:Blue" plus a NUL.
  return rc == ERROR_SUCCESS ? std::to_string(type) + ":" + std::string(buf, size) : "<none>";
}

// Every test has its own application object, but nothing here clears the registry. A name that one
// test expects to be missing must therefore not be written by another in the same section.
class ProfileApp : public testing::Test {
 protected:
  // Has to run before any profile call, since without a key reads give the default and writes
  // fail. The backslash makes Game a subkey of Maker.
  void SetUp() override { app.SetRegistryKey("Maker\\Game"); }
  CWinApp app{"Checkers"};
};

TEST_F(ProfileApp, IsTheOneApplicationObject) {
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(app.m_pszAppName, "Checkers");
  EXPECT_STREQ(app.m_pszRegistryKey, "Maker\\Game");
  // The profile name starts out equal to the application name.
  EXPECT_STREQ(app.m_pszProfileName, "Checkers");
}

TEST_F(ProfileApp, ValuesLiveUnderTheSectionKeyOfTheProfile) {
  EXPECT_TRUE(app.WriteProfileInt("Settings", "Volume", 7));
  EXPECT_TRUE(app.WriteProfileString("Settings", "Skin", "Blue"));
  // An empty section puts the value directly in the profile's key.
  EXPECT_TRUE(app.WriteProfileString("", "Path", "C:\\Games"));
  // The explicit length keeps the NUL: 2 for "1:", 4 for Blue and 1 for the NUL make 7.
  EXPECT_EQ(RawString("Software\\Maker\\Game\\Checkers\\Settings", "Skin"),
            std::string("1:Blue\0", 7));
  EXPECT_EQ(RawString("Software\\Maker\\Game\\Checkers", "Path"), std::string("1:C:\\Games\0", 11));

  // Section and entry names are matched without regard to case.
  EXPECT_EQ(app.GetProfileInt("settings", "VOLUME", 3), 7u);
  EXPECT_EQ(app.GetProfileString("Settings", "Skin", "Red"), "Blue");
  EXPECT_EQ(app.GetProfileString("", "Path"), "C:\\Games");
}

TEST_F(ProfileApp, MissingOrMistypedValuesGiveTheDefault) {
  app.WriteProfileString("S", "Text", "12");
  app.WriteProfileInt("S", "Number", 12);
  EXPECT_EQ(app.GetProfileInt("S", "Missing", -1), static_cast<UINT>(-1));
  // The stored type must fit the call: the string "12" is not parsed as a number, nor is the
  // number 12 turned into text further down.
  EXPECT_EQ(app.GetProfileInt("S", "Text", 5), 5u);
  EXPECT_EQ(app.GetProfileString("S", "Missing", "dflt"), "dflt");
  EXPECT_EQ(app.GetProfileString("S", "Missing"), "");
  EXPECT_EQ(app.GetProfileString("S", "Number", "dflt"), "dflt");
}

TEST_F(ProfileApp, ChangingTheProfileNameChangesTheKey) {
  CWinApp* theApp = AfxGetApp();
  theApp->WriteProfileString("", "Path", "own");
  LPCSTR saved = theApp->m_pszProfileName;
  // The key path is worked out from this pointer at each call, so the next write already goes to
  // Share.
  theApp->m_pszProfileName = "Share";
  theApp->WriteProfileString("", "Path", "shared");
  EXPECT_EQ(theApp->GetProfileString("", "Path"), "shared");
  // With the old pointer back, the old key is in use again, and its value was not touched by the
  // write under Share.
  theApp->m_pszProfileName = saved;
  EXPECT_EQ(theApp->GetProfileString("", "Path"), "own");
  EXPECT_EQ(RawString("Software\\Maker\\Game\\Share", "Path"), std::string("1:shared\0", 9));
}

TEST_F(ProfileApp, NullValueRemovesTheEntryAndNullEntryTheSection) {
  app.WriteProfileString("Gone", "A", "1");
  app.WriteProfileString("Gone", "B", "2");
  EXPECT_TRUE(app.WriteProfileString("Gone", "A", nullptr));
  EXPECT_EQ(app.GetProfileString("Gone", "A", "none"), "none");
  EXPECT_EQ(app.GetProfileString("Gone", "B"), "2");
  EXPECT_TRUE(app.WriteProfileString("Gone", nullptr, nullptr));
  EXPECT_EQ(RawString("Software\\Maker\\Game\\Checkers\\Gone", "B"), "<no key>");
}

TEST_F(ProfileApp, BinaryValuesRoundTrip) {
  BYTE data[] = {1, 0, 255, 7};
  EXPECT_TRUE(app.WriteProfileBinary("Bin", "Place", data, sizeof data));
  // Starts as a junk pointer, and size as 99, so that the call has to set both.
  LPBYTE out = reinterpret_cast<LPBYTE>(1);
  UINT size = 99;
  ASSERT_TRUE(app.GetProfileBinary("Bin", "Place", &out, &size));
  // The caller owns the returned buffer and must free it with delete[].
  std::unique_ptr<BYTE[]> owned(out);
  ASSERT_EQ(size, sizeof data);
  EXPECT_EQ(std::memcmp(out, data, size), 0);

  app.WriteProfileString("Bin", "Text", "x");
  for (const char* entry : {"Missing", "Text"}) {
    // A missing entry and one of another type fail alike, resetting the pointer and the size, so
    // there is nothing to free.
    out = reinterpret_cast<LPBYTE>(1);
    size = 99;
    EXPECT_FALSE(app.GetProfileBinary("Bin", entry, &out, &size)) << entry;
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0u);
  }
}

TEST(ProfileAppWithoutKey, HasNoRegistryProfile) {
  CWinApp app("Plain");
  EXPECT_EQ(app.GetAppRegistryKey(), nullptr);
  EXPECT_EQ(app.GetProfileInt("S", "E", 4), 4u);
  EXPECT_FALSE(app.WriteProfileInt("S", "E", 1));
}

TEST(ProfileAppLifetime, AfxGetAppFollowsTheObject) {
  // Holds only if every earlier application object has been destroyed by now.
  EXPECT_EQ(AfxGetApp(), nullptr);
  {
    CWinApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(app.m_pszAppName, "test_platform");
  }
  // Destroying the object clears the global pointer, so it does not dangle.
  EXPECT_EQ(AfxGetApp(), nullptr);
}

}  // namespace
