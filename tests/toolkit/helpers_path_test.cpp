// Path helpers: path texts, folder checks and creation, module folders.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "helpers_path.h"
#include "test_env.h"
#include "toolkit_env.h"

namespace fs = std::filesystem;

namespace {

using tarvo::test::WinPath;

// Checks the path helpers in two groups. The text helpers cut or extend a buffer in place and are
// compared as strings, while the others work on real folders under a temporary base and are
// confirmed through std::filesystem. Results that depend on the program's location or on today's
// date are computed in the test, not written as constants.
TEST(HelpersPath, PathTextsAreCutAtTheirSeparators) {
  // The colon separates as well as the backslash when a folder or file name is cut, so "C:a.ini"
  // splits into "C" and "a.ini". CutAtLastBackslash looks at backslashes alone and leaves that
  // text whole.
  const struct { const char* path; const char* folder; const char* name; const char* cutBackslash; } cases[] = {
      {"C:\\Game\\Skins\\a.ini", "C:\\Game\\Skins", "a.ini", "C:\\Game\\Skins"},
      {"C:a.ini", "C", "a.ini", "C:a.ini"},
      {"\\a.ini", "", "a.ini", ""},
      {"a.ini", "", "a.ini", "a.ini"},
      {"C:\\Game\\", "C:\\Game", "", "C:\\Game"},
  };
  for (const auto& c : cases) {
    char folder[MAX_PATH], name[MAX_PATH], cut[MAX_PATH];
    // Each cutter writes into its argument, so each gets its own copy of the path.
    lstrcpynA(folder, c.path, MAX_PATH);
    lstrcpynA(name, c.path, MAX_PATH);
    lstrcpynA(cut, c.path, MAX_PATH);
    EXPECT_TRUE(CutPathToFolder(folder));
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(CutPathToFileName(name), c.name) << c.path;
    EXPECT_STREQ(FileNameOfPath(c.path), c.name) << c.path;
    EXPECT_STREQ(CutAtLastBackslash(cut), c.cutBackslash) << c.path;
  }
  char path[8] = "C:\\a";
  EXPECT_STREQ(AddTrailingBackslash(path, sizeof path), "C:\\a\\");
  EXPECT_STREQ(AddTrailingBackslash(path, sizeof path), "C:\\a\\");
  EXPECT_STREQ(RemoveTrailingBackslash(path), "C:\\a");
  // The text and its terminator fill all 6 bytes, so the backslash is not added and the text stays
  // as it was.
  char full[6] = "C:\\ab";
  EXPECT_STREQ(AddTrailingBackslash(full, sizeof full), "C:\\ab");  // no room
}

TEST(HelpersPath, MakeDirectoriesCreatesEachFolderInTurn) {
  const std::string base = tarvo::test::MakeTempDir("mkdirs");
  // A drive is put in front here, and the folder must still appear under the same base. The call
  // further down passes no drive and ends in a backslash, which must work too.
  const std::string win = "C:" + WinPath(base) + "\\a\\b\\c";
  ASSERT_TRUE(MakeDirectories(win.c_str()));
  EXPECT_TRUE(fs::is_directory(base + "/a/b/c"));
  EXPECT_TRUE(MakeDirectories(win.c_str()));  // already there
  EXPECT_TRUE(MakeDirectories((WinPath(base) + "\\d\\e\\").c_str()));
  EXPECT_TRUE(fs::is_directory(base + "/d/e"));
  EXPECT_TRUE(DirectoryExists(win.c_str()));
  EXPECT_FALSE(MakeDirectories(""));
  EXPECT_FALSE(MakeDirectories(nullptr));
  // A file in the way fails the creation below it.
  tarvo::test::WriteFile(base + "/file", "x");
  EXPECT_FALSE(MakeDirectories((WinPath(base) + "\\file\\sub").c_str()));
}

TEST(HelpersPath, ExistenceChecksTellFilesFromFolders) {
  const std::string base = tarvo::test::MakeTempDir("exists");
  tarvo::test::WriteFile(base + "/f.txt", "data");
  const std::string file = WinPath(base) + "\\f.txt";
  EXPECT_TRUE(FileExists(file.c_str()));
  EXPECT_FALSE(DirectoryExists(file.c_str()));
  EXPECT_TRUE(DirectoryExists(WinPath(base).c_str()));
  EXPECT_FALSE(FileExists((WinPath(base) + "\\missing").c_str()));
  EXPECT_FALSE(DirectoryExists((WinPath(base) + "\\missing").c_str()));
  EXPECT_FALSE(DirectoryExists(""));
  EXPECT_FALSE(FileExists(""));
}

TEST(HelpersPath, CreatePathFoldersMakesTheFoldersOfAFilePath) {
  const std::string base = tarvo::test::MakeTempDir("pathfolders");
  // The last part is taken as a file name: its folders are made, the file itself is not.
  ASSERT_TRUE(CreatePathFolders((WinPath(base) + "\\x\\y\\file.txt").c_str()));
  EXPECT_TRUE(fs::is_directory(base + "/x/y"));
  EXPECT_FALSE(fs::exists(base + "/x/y/file.txt"));
}

TEST(HelpersPath, ModuleAndProgramFolders) {
  char module[MAX_PATH], exe[MAX_PATH];
  ASSERT_TRUE(GetModuleFolder(module, nullptr));
  GetExeFolder(exe);
  ASSERT_GT(std::strlen(exe), 0u);
  // GetModuleFolder ends its result with a backslash and GetExeFolder does not, so code that joins
  // names must know which one it called.
  EXPECT_EQ(std::string(module), std::string(exe) + "\\");
  char absolute[MAX_PATH];
  // A relative path is resolved against the program's folder. One that starts with a drive or a
  // backslash is copied unchanged, and a buffer too small for the result makes the call fail.
  ASSERT_TRUE(MakeAbsolutePath("data\\a.ini", absolute, sizeof absolute));
  EXPECT_EQ(std::string(absolute), std::string(exe) + "\\data\\a.ini");
  ASSERT_TRUE(MakeAbsolutePath("D:\\a.ini", absolute, sizeof absolute));
  EXPECT_STREQ(absolute, "D:\\a.ini");
  ASSERT_TRUE(MakeAbsolutePath("\\a.ini", absolute, sizeof absolute));
  EXPECT_STREQ(absolute, "\\a.ini");
  EXPECT_FALSE(MakeAbsolutePath("data\\a.ini", absolute, 4));
}

TEST(HelpersPath, ChangeToFolderMakesAPathsFolderCurrent) {
  const std::string base = tarvo::test::MakeTempDir("chdir");
  // The current folder belongs to the whole process, so it is saved here and put back for the
  // tests that follow.
  const fs::path before = fs::current_path();
  // file.txt is never created; only the folder part of the path has to exist.
  ASSERT_TRUE(ChangeToFolder((WinPath(base) + "\\file.txt").c_str()));
  EXPECT_EQ(fs::current_path(), fs::path(base));
  fs::current_path(before);
}

TEST(HelpersPath, DateStampsGoBeforeTheFirstDotOfTheName) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char ym[16], ymd[16];
  std::snprintf(ym, sizeof ym, "%02d%02d", now.wYear % 100, now.wMonth);
  std::snprintf(ymd, sizeof ymd, "%02d%02d%02d", now.wYear % 100, now.wMonth, now.wDay);
  // The folder name contains a dot too, so the search for the first dot must begin after the last
  // backslash. For May 2006 the result would end in game0605.log.txt.
  char name[MAX_PATH] = "C:\\logs.d\\game.log.txt";
  ASSERT_TRUE(InsertDateStamp(name, sizeof name));
  EXPECT_EQ(std::string(name), std::string("C:\\logs.d\\game") + ym + ".log.txt");
  char bare[MAX_PATH] = "game";
  // Without a dot the stamp goes at the end. This variant adds the day, but no time.
  ASSERT_TRUE(InsertDateTimeStamp(bare, sizeof bare));
  EXPECT_EQ(std::string(bare), std::string("game") + ymd);
  char tight[8] = "a.b";
  // "a.b" with a four-digit stamp needs 8 bytes including the terminator. Given 7, the call fails
  // and leaves the text alone.
  EXPECT_FALSE(InsertDateStamp(tight, 7));
  EXPECT_STREQ(tight, "a.b");
}

}  // namespace
