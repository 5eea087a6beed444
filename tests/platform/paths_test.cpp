// The path mapping and the folder calls: Windows paths in code page 936 onto host paths in UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "test_env.h"
#include "windows.h"

namespace fs = std::filesystem;
using tarvo::path::FromHost;
using tarvo::path::ToHost;

namespace {

// Checks the mapping between Windows path strings and host paths, together with the Win32 calls
// for the current folder, full path names, system folders and temp files. Each test gets a fresh
// folder holding Data/Sub/File.TXT, called host_ in host form and win_ in Windows form, so an
// expectation can be written from either side. The current folder belongs to the whole process and
// some tests move it, so the fixture saves it before the test and puts it back afterwards.
class Paths : public testing::Test {
 protected:
  void SetUp() override {
    host_ = tarvo::test::MakeTempDir("paths");
    fs::create_directories(host_ + "/Data/Sub");
    tarvo::test::WriteFile(host_ + "/Data/Sub/File.TXT", "x");
    win_ = FromHost(host_);
    saved_ = fs::current_path();
  }
  // This runs even when an ASSERT ends a test early, so the next test never starts in the folder a
  // failed one had moved to.
  void TearDown() override { fs::current_path(saved_); }

  std::string host_, win_;
  fs::path saved_;
};

// Found components take the spelling on disk, while missing ones keep the spelling given:
// data\missing\New.Txt becomes Data/missing/New.Txt. Dots are resolved in the text, so Nope\..
// vanishes although Nope does not exist, and .. at the root stays at the root.
TEST_F(Paths, WindowsPathsMapOntoTheHostTree) {
  const std::string file = host_ + "/Data/Sub/File.TXT";
  struct Case {
    std::string win, host;
  } cases[] = {
      {win_ + "\\Data\\Sub\\File.TXT", file},
      {win_ + "\\data\\SUB\\file.txt", file},  // each component found without regard to case
      {win_ + "/data/sub/FILE.txt", file},
      {win_ + "\\Data\\.\\Nope\\..\\Sub\\\\File.TXT", file},
      {"d:" + win_.substr(2) + "\\DATA\\sub\\file.TXT", file},  // any drive letter is the root
      {win_.substr(2) + "\\data\\sub\\file.txt", file},         // a leading backslash is the root
      {win_ + "\\data\\missing\\New.Txt", host_ + "/Data/missing/New.Txt"},
      {"C:\\", "/"},
      {"\\..\\..", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToHost(c.win.c_str()), c.host) << c.win;
  // Neither an empty nor a null path stands for the current folder: both give an empty result.
  EXPECT_EQ(ToHost(""), "");
  EXPECT_EQ(ToHost(nullptr), "");

  // Two names that differ only in case: the choice does not depend on the folder's order.
  tarvo::test::WriteFile(host_ + "/dup.txt", "1");
  // Needs a host file system that tells case apart; elsewhere this write would replace the first
  // file.
  tarvo::test::WriteFile(host_ + "/DUP.txt", "2");
  EXPECT_EQ(ToHost((win_ + "\\Dup.TXT").c_str()), host_ + "/DUP.txt");
  EXPECT_EQ(ToHost((win_ + "\\dup.txt").c_str()), host_ + "/dup.txt");  // the exact name first
}

TEST_F(Paths, RelativePathsStartAtTheCurrentFolder) {
  ASSERT_TRUE(SetCurrentDirectoryA((win_ + "\\DATA").c_str()));
  EXPECT_EQ(ToHost("sub\\file.txt"), host_ + "/Data/Sub/File.TXT");
  // A drive letter without a backslash after it is relative to the current folder, so C:sub
  // differs from C:\sub.
  EXPECT_EQ(ToHost("C:sub"), host_ + "/Data/Sub");
  EXPECT_EQ(ToHost(".."), host_);

  char buf[MAX_PATH];
  // On success the count leaves out the NUL, so it serves directly as the string's length.
  DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
  EXPECT_EQ(std::string(buf, n), win_ + "\\Data");
  EXPECT_EQ(GetCurrentDirectoryA(3, buf), n + 1);  // too small: the size needed, with the NUL

  // A missing folder and a path naming a file both fail, but with different error codes.
  EXPECT_FALSE(SetCurrentDirectoryA((win_ + "\\nowhere").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(SetCurrentDirectoryA((win_ + "\\Data\\Sub\\File.TXT").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST_F(Paths, NamesOnDiskAreUtf8) {
  // "名字" arrives here as code-page-936 bytes; on disk the name is UTF-8.
  std::string win = win_ + "\\名字.txt";
  HANDLE h = CreateFileA(win.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  std::string utf8 = host_ + "/" + reinterpret_cast<const char*>(u8"名字.txt");
  EXPECT_TRUE(fs::exists(utf8));
  EXPECT_EQ(ToHost(win.c_str()), utf8);
  EXPECT_EQ(FromHost(utf8), win);

  // 0x81 0x5C is one character whose trail byte is a backslash: not a separator.
  std::string dbcs = win_ + "\\a\x81\x5C" "b.txt";
  h = CreateFileA(dbcs.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // Had 0x5C been taken as a separator, the call would have looked for b.txt inside another
  // folder. A single name holding U+4E57 shows that the pair was decoded as a whole.
  EXPECT_TRUE(fs::exists(host_ + "/a" + reinterpret_cast<const char*>(u8"\u4E57") + "b.txt"));
}

TEST_F(Paths, HostPathsInWindowsForm) {
  EXPECT_EQ(FromHost("/"), "C:\\");
  EXPECT_EQ(FromHost("/usr//lib/"), "C:\\usr\\lib");
  // A relative host path is made absolute against the current folder before it is converted.
  fs::current_path(host_);
  EXPECT_EQ(FromHost("Data/Sub"), win_ + "\\Data\\Sub");
}

TEST_F(Paths, FullPathNamesAreWorkedOutFromTheTextAlone) {
  ASSERT_TRUE(SetCurrentDirectoryA(win_.c_str()));
  struct Case {
    std::string in, full, filePart;
  } cases[] = {
      {"x.txt", win_ + "\\x.txt", "x.txt"},
      {"Data\\..\\y\\.\\z", win_ + "\\y\\z", "z"},
      {"\\a\\..\\b", "C:\\b", "b"},
      {"D:\\q\\r\\", "D:\\q\\r\\", ""},
      {"C:\\..", "C:\\", ""},
  };
  for (const Case& c : cases) {
    char buf[MAX_PATH];
    char* filePart = nullptr;
    DWORD n = GetFullPathNameA(c.in.c_str(), MAX_PATH, buf, &filePart);
    EXPECT_EQ(std::string(buf, n), c.full) << c.in;
    // A path ending in a backslash has no file part; a null pointer and an empty string count as
    // the same here.
    EXPECT_EQ(filePart ? std::string(filePart) : "", c.filePart) << c.in;
  }
  char small[4];
  // The result would be C:\abcdef, 9 characters, so the size needed is 10 with the NUL.
  EXPECT_EQ(GetFullPathNameA("\\abcdef", sizeof small, small, nullptr), 10u);
  EXPECT_EQ(GetFullPathNameA("", MAX_PATH, small, nullptr), 0u);
}

TEST_F(Paths, SystemFoldersLiveUnderTheHomeFolder) {
  const std::string home = tarvo::test::Home();
  char buf[MAX_PATH];
  UINT n = GetWindowsDirectoryA(buf, MAX_PATH);
  EXPECT_EQ(std::string(buf, n), FromHost(home + "/windows"));
  EXPECT_TRUE(fs::is_directory(home + "/windows"));
  n = GetSystemDirectoryA(buf, MAX_PATH);
  EXPECT_EQ(std::string(buf, n), FromHost(home + "/windows/system32"));
  EXPECT_TRUE(fs::is_directory(home + "/windows/system32"));
  n = GetTempPathA(MAX_PATH, buf);
  // The temp path ends in a backslash, which the two folders above do not.
  EXPECT_EQ(std::string(buf, n), FromHost(home + "/temp") + "\\");
  EXPECT_EQ(GetTempPathA(2, buf), n + 1);
}

TEST_F(Paths, TempFileNamesAreFreeAndCreated) {
  char first[MAX_PATH], second[MAX_PATH];
  UINT a = GetTempFileNameA(win_.c_str(), "tarvo", 0, first);
  UINT b = GetTempFileNameA((win_ + "\\").c_str(), "tarvo", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(std::string(first), std::string(second));
  char hex[8];
  std::snprintf(hex, sizeof hex, "%X", a);
  // Three letters of the prefix are used, then the number in hex: 0x1A2B would give tar1A2B.tmp.
  EXPECT_EQ(std::string(first), win_ + "\\tar" + hex + ".tmp");
  EXPECT_EQ(GetFileAttributesA(first), FILE_ATTRIBUTE_NORMAL);  // created, empty

  char named[MAX_PATH];
  // The low 16 bits of a given number count, so 0x1ABCD becomes 0xABCD.
  EXPECT_EQ(GetTempFileNameA(win_.c_str(), "x", 0x1ABCD, named), 0xABCDu);
  EXPECT_EQ(std::string(named), win_ + "\\xABCD.tmp");
  EXPECT_EQ(GetFileAttributesA(named), INVALID_FILE_ATTRIBUTES);  // a given number creates nothing
}

}  // namespace
