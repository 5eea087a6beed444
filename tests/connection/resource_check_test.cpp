// The resource-library check against fixture folders of a program and its library, and the
// version-record operations.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "afx.h"
#include "platform_env.h"
#include "resource_check.h"
#include "resource_ids.h"
#include "test_env.h"
#include "windows_path.h"

namespace {

// Points a simulated program path at folders holding a program and its resource library, runs the
// library checks, and compares the result, the message box shown and the version texts kept. The
// program path, resource handle, message boxes and registry are shared by the whole process, so a
// case sets its folder first and undoes it before the next one starts. The later tests work below
// the checks: they find install folders through the registry, load version records from files, and
// parse and compare version texts.
const std::string kFixtures = tarvo::test::BinaryDir() + "/tests/resource_check/";

// Runs a check with the program standing in the given folder; undoes what the check loaded.
class ResourceCheck : public testing::Test {
 protected:
  // The last part names the program file itself, since the library is looked for in the folder
  // where the program stands.
  void UseFolder(const std::string& folder) {
    tarvo::modules::SetProgramPath((folder + "/Tarvo").c_str());
  }
  void UseFixture(const std::string& name) { UseFolder(kFixtures + name); }
  // Google Test runs this even when an ASSERT has left the test body early, so a loaded library
  // does not leak into the next test. After a test's own Reset it runs a second time, and the
  // cleared handle keeps the same library from being freed twice.
  void TearDown() override { Reset(); }
  // Frees what a check loaded and forgets the message boxes.
  void Reset() {
    HINSTANCE res = AfxGetResourceHandle();
    // An unequal handle means a check put a library in place as the resource source. The program's
    // own module was not loaded by a check and must not be freed here.
    if (res != AfxGetInstanceHandle()) FreeLibrary(res);
    AfxSetResourceHandle(nullptr);
    tarvo::modules::SetProgramPath(nullptr);
    tarvo::user::ResetMessageBoxes();
  }
  // The one message shown, or "" when none was.
  std::string Shown() {
    auto shown = tarvo::user::ShownMessageBoxes();
    if (shown.empty()) return "";
    // A second box fails the test here, but the first text is still returned so that the caller's
    // comparison is reported too.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].style, MB_ICONHAND);
    return shown[0].text;
  }
  // Asks the current resource handle for its file and cuts the path at the last backslash. The
  // result shows which folder's library is in use, or "" when the handle has no file name.
  std::string ResourceModuleFolder() {
    char path[MAX_PATH];
    if (!GetModuleFileNameA(AfxGetResourceHandle(), path, sizeof path)) return "";
    std::string p(path);
    return p.substr(0, p.rfind('\\'));
  }
};

using tarvo::test::Windows;

TEST_F(ResourceCheck, EveryOutcomeOfTheCheck) {
  const char* kIncorrect = "Incorrect version of Tarvo_Res.dll !";
  const char* kInvalid = "Tarvo_Res.dll is not a valid resource file !";
  struct Case {
    const char* folder;
    int result;
    const char* message;
  } cases[] = {
      {"match", 1, ""},
      {"build_off", 0, kIncorrect},   // least significant word differs
      {"minor_off", 0, kIncorrect},   // most significant word differs
      {"name_res", 0, kIncorrect},    // "TarvoRes"
      {"name_other", 0, kIncorrect},  // "OtherResource"
      {"type_app", 0, kInvalid},
      {"no_version", 0, kInvalid},
      {"missing", 0, "Tarvo_Res.dll not found !"},
  };
  for (const Case& c : cases) {
    UseFixture(c.folder);
    EXPECT_EQ(CheckResourceDll("Tarvo"), c.result) << c.folder;
    EXPECT_EQ(Shown(), c.message) << c.folder;
    // A library that was loaded stays the resource source, even when it failed the check.
    if (std::strcmp(c.folder, "missing") != 0) {
      EXPECT_EQ(ResourceModuleFolder(), Windows(kFixtures + c.folder)) << c.folder;
    }
    // Without this the next folder would start with the previous library as resource source, and
    // Shown would count two boxes.
    Reset();
  }
}

TEST_F(ResourceCheck, PassingCheckKeepsTheVersionTexts) {
  UseFixture("beta");
  ASSERT_EQ(CheckResourceDll("Tarvo"), 1);
  const TWVersionTexts& t = TWGetVersionTexts();
  EXPECT_STREQ(t.titleVersion, "1.31 Beta2");
  EXPECT_STREQ(t.programVersionText, "1.31.0.2");
  EXPECT_STREQ(t.libraryVersionText, "1.31.0.2");
  // The high word is the first part and the low word the second: 0x0001 is 1 and 0x001F is 31, so
  // this is 1.31. The LS value holds the last two parts the same way, 0 and 2.
  EXPECT_EQ(t.programVersionMS, 0x0001001Fu);
  EXPECT_EQ(t.libraryVersionLS, 0x00000002u);
  EXPECT_EQ(t.programLanguage, 0x0804);
  EXPECT_EQ(t.libraryCodePage, 936);
  EXPECT_STREQ(t.programInternalName, "Tarvo");
  EXPECT_STREQ(t.libraryInternalName, "TarvoResource");
  EXPECT_STREQ(t.libraryFileDescription, "检查用资源库");
  EXPECT_STREQ(t.libraryProductName, "Tarvo");
  EXPECT_STREQ(t.libraryCompanyName, "Tessarwind");
  EXPECT_STREQ(t.libraryLegalCopyright, "Copyright (C) Tessarwind");
  EXPECT_STREQ(t.libraryComments, "fixture");
  EXPECT_STREQ(t.programSpecialBuild, "check build");
  // The size of the ANSI OSVERSIONINFO: five DWORDs (20 bytes) and a 128-character service pack
  // text.
  EXPECT_EQ(t.osVersion.dwOSVersionInfoSize, 148u);
  EXPECT_EQ(t.osVersion.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  Reset();

  UseFixture("release");
  ASSERT_EQ(CheckResourceDll("Tarvo"), 1);
  EXPECT_STREQ(TWGetVersionTexts().titleVersion, "1.31");
  EXPECT_STREQ(TWGetVersionTexts().programVersionText, "1.31.0.255");
}

TEST_F(ResourceCheck, TheBuiltProgramAndResourceLibraryMatch) {
  UseFolder(tarvo::test::InstallDir());
  EXPECT_EQ(CheckResourceDll("Tarvo"), 1);
  EXPECT_EQ(Shown(), "");
  EXPECT_STREQ(TWGetVersionTexts().libraryInternalName, "TarvoResource");
  char text[16];
  // LoadStringA returns the number of characters without the terminator, so "936" counts 3.
  EXPECT_EQ(LoadStringA(AfxGetResourceHandle(), IDS_CODE_PAGE, text, sizeof text), 3);
  EXPECT_STREQ(text, "936");
  // A passing check binds the code-page converter with the library's code page.
  EXPECT_EQ(g_nClientCodePage, 936);
  EXPECT_NE(g_pfnTranStrCodePage, nullptr);
  // Reset does not undo the converter's binding, so the test releases it itself.
  FreeCodePageLibrary();
}

TEST_F(ResourceCheck, MinimumVersionAllowsANewerLibrary) {
  struct Case {
    const char* folder;
    const char* minimum;
    int result;
    const char* message;
  } cases[] = {
      {"build_off", "1.0.0.255", 1, ""},  // library 1.0.1.255, newer than the program
      {"build_off", "1.0.1.255", 1, ""},
      {"build_off", "1.0.2.0", 0, "Too old version of Tarvo_Res.dll !"},
      {"build_off", "", 0, "Incorrect version of Tarvo_Res.dll !"},  // no minimum: exact
      {"name_res", "1.0.0.0", 0, "Incorrect version of Tarvo_Res.dll !"},
      {"type_app", "1.0.0.0", 0, "Tarvo_Res.dll is not a valid resource file !"},
  };
  for (const Case& c : cases) {
    UseFixture(c.folder);
    EXPECT_EQ(CheckResourceDllMinimum("Tarvo", c.minimum), c.result) << c.folder << " " << c.minimum;
    EXPECT_EQ(Shown(), c.message) << c.folder << " " << c.minimum;
    Reset();
  }
}

// The folder's library has a version that the exact check refuses, yet ids 100 and IDS_CODE_PAGE
// pass here. The outcome therefore depends on the string asked for and not on the version record.
TEST_F(ResourceCheck, StringVariantComparesOneString) {
  struct Case {
    UINT id;
    int result;
  } cases[] = {{100, 1}, {IDS_CODE_PAGE, 1}, {5, 0}};
  for (const Case& c : cases) {
    UseFixture("build_off");
    EXPECT_EQ(CheckResourceDllByString("Tarvo", c.id), c.result) << c.id;
    EXPECT_EQ(Shown(), c.result ? "" : "Incorrect version of Tarvo_Res.dll !") << c.id;
    Reset();
  }
}

// The application whose profile names the install folder ("Path").
class InstalledFolder : public ResourceCheck {
 protected:
  // The key must be set before SetPath writes, because it decides where the profile's values are
  // stored.
  void SetUp() override { app_.SetRegistryKey("Tessarwind\\Game"); }
  void SetPath(const std::string& windowsFolder) {
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs on.
    ASSERT_TRUE(app_.WriteProfileString("", "Path", windowsFolder.c_str()));
  }
  CWinApp app_{"Tarvo"};
};

// The program stands in a folder without a library both times, so only the profile's Path can make
// the second half succeed. The first half needs a profile that does not already lead to a library.
TEST_F(InstalledFolder, ProfilePathIsWhereTheLibraryIsLookedForNext) {
  UseFixture("missing");
  EXPECT_EQ(CheckResourceDll("Tarvo"), 0);
  EXPECT_EQ(Shown(), "Tarvo_Res.dll not found !");
  Reset();

  UseFixture("missing");
  SetPath(Windows(kFixtures + "match"));
  char path[MAX_PATH];
  HMODULE library = LoadResourceDll("Tarvo", path);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(std::string(path), Windows(kFixtures + "match/Tarvo_Res.dll"));
  // LoadResourceDll hands its module to the caller. It is released before the check so that the
  // check has to find and load the library by itself.
  FreeLibrary(library);
  EXPECT_EQ(CheckResourceDll("Tarvo"), 1);
  EXPECT_EQ(ResourceModuleFolder(), Windows(kFixtures + "match"));
}

// The two files carry different last parts, which tells them apart: 255 comes from the program and
// 2 from the library. With both present the program's version wins. The library folder is given
// with a trailing backslash to show that this form is accepted.
TEST_F(InstalledFolder, InstalledVersionOfTheProgramElseOfTheLibrary) {
  namespace fs = std::filesystem;
  std::string both = tarvo::test::MakeTempDir("both"), library = tarvo::test::MakeTempDir("library");
  std::string none = tarvo::test::MakeTempDir("none");
  fs::copy_file(kFixtures + "release/Tarvo", both + "/Tarvo.exe");
  fs::copy_file(kFixtures + "beta/Tarvo_Res.dll", both + "/Tarvo_Res.dll");
  fs::copy_file(kFixtures + "beta/Tarvo_Res.dll", library + "/Tarvo_Res.dll");
  struct Case {
    std::string folder;
    int result;
    const char* text;
  } cases[] = {
      {Windows(both), 1, "1.31.0.255"},
      {Windows(library) + "\\", 1, "1.31.0.2"},
      {Windows(none), 0, ""},
  };
  for (const Case& c : cases) {
    SetPath(c.folder);
    DWORD ms = 0, ls = 0;
    char text[64] = "";
    EXPECT_EQ(ReadInstalledVersion("Tarvo", &ms, &ls, text), c.result) << c.folder;
    EXPECT_STREQ(text, c.text) << c.folder;
    if (c.result) {
      // Both files are version 1.31, so one value serves whichever of them was read.
      EXPECT_EQ(ms, 0x0001001Fu) << c.folder;
    }
  }
}

TEST(SharedFiles, VersionOfAFileInAGamesFolder) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\Share", 0, nullptr, 0,
                            KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  std::string folder = Windows(kFixtures + "beta");
  // The size of a REG_SZ value includes the terminating null, hence the added 1.
  ASSERT_EQ(RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>(folder.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);

  char buffer[MAX_PATH];
  // Registry key names ignore case, so "share" finds the key created as "Share".
  ASSERT_EQ(GetGameInstallPath("share", buffer), 1);
  EXPECT_EQ(std::string(buffer), folder);
  EXPECT_EQ(GetGameInstallPath("NoSuchGame", buffer), 0);

  VersionInfo v;
  InitVersionInfo(&v);
  // With no game named, the file is still found through the Share key written above.
  ASSERT_EQ(LoadSharedFileVersion(&v, "Tarvo_Res.dll", nullptr), 1);
  EXPECT_STREQ(v.text, "1.31.0.2");
  EXPECT_EQ(LoadSharedFileVersion(&v, "Tarvo_Res.dll", "NoSuchGame"), 0);
  EXPECT_EQ(LoadSharedFileVersion(&v, "NoSuch.dll", "Share"), 0);

  // A name too long for the folder is not cut short to the name of a file that is there.
  namespace fs = std::filesystem;
  std::string deep = tarvo::test::MakeTempDir("deep");
  // Sizes the folder so that the library's full path has 259 characters, the most that fit in
  // MAX_PATH with the terminator. If the temporary folder has 40 characters, pad is 259 - 40 - 16
  // = 203 and the folder comes to 245; "\Tarvo_Res.dll" adds the last 14. The temporary folder may
  // have at most 243 characters, or the unsigned subtraction wraps.
  const size_t pad = MAX_PATH - 1 - Windows(deep).size() - std::strlen("\\x\\Tarvo_Res.dll");
  deep += "/x" + std::string(pad, 'd');
  fs::create_directories(deep);
  fs::copy_file(kFixtures + "beta/Tarvo_Res.dll", deep + "/Tarvo_Res.dll");
  folder = Windows(deep);
  ASSERT_EQ(folder.size() + std::strlen("\\Tarvo_Res.dll"), static_cast<size_t>(MAX_PATH - 1));
  key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\Share", 0, KEY_WRITE, &key), ERROR_SUCCESS);
  RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()), static_cast<DWORD>(folder.size() + 1));
  RegCloseKey(key);
  EXPECT_EQ(LoadSharedFileVersion(&v, "Tarvo_Res.dll", nullptr), 1);
  // The four extra characters make 263. Cut to 259, the path would name the library that is there
  // and the load would wrongly succeed.
  EXPECT_EQ(LoadSharedFileVersion(&v, "Tarvo_Res.dll.old", nullptr), 0);
  FreeVersionInfo(&v);
}

TEST(VersionRecord, LoadsPartsTextAndStrings) {
  VersionInfo v;
  InitVersionInfo(&v);
  ASSERT_EQ(LoadVersionInfo(&v, Windows(kFixtures + "beta/Tarvo_Res.dll").c_str()), 1);
  EXPECT_EQ(v.parts[0], 1);
  EXPECT_EQ(v.parts[1], 31);
  EXPECT_EQ(v.parts[2], 0);
  EXPECT_EQ(v.parts[3], 2);
  EXPECT_STREQ(v.text, "1.31.0.2");
  // 0xFFFF stands for any language or code page. A definite language has to be in the record, so
  // 0x0409 below finds nothing.
  EXPECT_STREQ(GetFileVersionString(&v, "InternalName", 0xFFFF, 0xFFFF), "TarvoResource");
  EXPECT_STREQ(GetFileVersionString(&v, "InternalName", 0x0804, 0xFFFF), "TarvoResource");
  EXPECT_STREQ(GetFileVersionString(&v, "InternalName", 0x0804, 936), "TarvoResource");
  EXPECT_EQ(GetFileVersionString(&v, "InternalName", 0x0409, 0xFFFF), nullptr);
  EXPECT_EQ(GetFileVersionString(&v, "NoSuchName", 0xFFFF, 0xFFFF), nullptr);

  // Loading into a record already in use drops its old contents even on failure: the block is null
  // afterwards, and string lookups return null instead of stale text.
  EXPECT_EQ(LoadVersionInfo(&v, (kFixtures + "missing/Tarvo_Res.dll").c_str()), 0);
  EXPECT_EQ(v.block, nullptr);
  EXPECT_EQ(GetFileVersionString(&v, "InternalName", 0xFFFF, 0xFFFF), nullptr);

  // An empty path reads the module that holds the client's code.
  tarvo::modules::SetProgramPath((kFixtures + "release/Tarvo").c_str());
  EXPECT_EQ(GetOwnModuleHandle(), GetModuleHandleA(nullptr));
  ASSERT_EQ(LoadVersionInfo(&v, ""), 1);
  EXPECT_STREQ(v.text, "1.31.0.255");
  // This test has no fixture to restore the program path, so it does so itself.
  tarvo::modules::SetProgramPath(nullptr);
  FreeVersionInfo(&v);
  EXPECT_EQ(v.block, nullptr);
}

TEST(VersionRecord, ParsesAndComparesVersionTexts) {
  struct Parse {
    std::string text;
    WORD parts[4];
  } parses[] = {
      {"1.31.0.2", {1, 31, 0, 2}},
      {"1, 31, 0, 2", {1, 31, 0, 2}},
      {"2.5", {2, 5, 0, 0}},
      {"", {0, 0, 0, 0}},
      {"7,8.9", {7, 9, 0, 0}},  // a dot anywhere makes "." the separator
      {std::string(62, ' ') + "9.1", {9, 0, 0, 0}},  // read up to 63 characters
  };
  for (const Parse& p : parses) {
    // The 99s show up any part the parser leaves unwritten; parts absent from the text must come
    // back as 0.
    WORD parts[4] = {99, 99, 99, 99};
    ParseVersionString(p.text.c_str(), parts);
    EXPECT_EQ(0, std::memcmp(parts, p.parts, sizeof parts)) << p.text;
  }
  // Only the parts are filled in, since the comparisons need no loaded block and there is nothing
  // to free.
  VersionInfo v{};
  const WORD have[4] = {1, 31, 0, 2};
  std::memcpy(v.parts, have, sizeof have);
  struct Compare {
    const char* text;
    bool atLeast, equal;
  } compares[] = {
      {"1.31.0.2", true, true},  {"1.31.0.1", true, false}, {"1.31.0.3", false, false},
      {"1.30.9.9", true, false}, {"2.0.0.0", false, false}, {"1.31", true, false},
  };
  for (const Compare& c : compares) {
    EXPECT_EQ(IsVersionAtLeast(&v, c.text), c.atLeast) << c.text;
    EXPECT_EQ(CompareVersion(&v, c.text), c.equal) << c.text;
  }
}

}  // namespace
