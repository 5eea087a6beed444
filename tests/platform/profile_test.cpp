// Private-profile (INI) files: look-ups, lists and their cut rules, writes that keep other lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_env.h"
#include "windows.h"

namespace fs = std::filesystem;
using tarvo::test::ReadFile;
using tarvo::test::WriteFile;

namespace {

// Checks the private-profile calls against one small INI text: single values, lists of names,
// integers, and edits that must leave the other lines byte for byte as they were. The fixture
// writes this text to a fresh file before each test, so no edit reaches the next one. The text
// carries the edge cases the tests look for, among them a line before any section, a padded
// section name and a second [main] that the first must hide. Exact texts and lengths are expected
// below, so a change here means changes there.
const char kIni[] =
    "; settings\r\n"
    "stray=before any section\r\n"
    "[Main]\r\n"
    "Name = Tarvo  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "Count=42abc\r\n"
    "Negative=-7\r\n"
    "Hex=0x1F\r\n"
    "; a comment\r\n"
    "\r\n"
    "[ Second ]\r\n"
    "a=1\r\n"
    "B=2\r\n"
    "[main]\r\n"
    "Name=shadowed\r\n";

class Profile : public testing::Test {
 protected:
  void SetUp() override {
    host_ = tarvo::test::MakeTempDir("profile") + "/test.ini";
    WriteFile(host_, kIni);
    win_ = tarvo::path::FromHost(host_);
  }
  // The buffer is filled with # so that a missing NUL at the returned position shows. The result
  // is cut by the count and not at the first NUL, which keeps lists with NULs inside whole. The
  // size must be at least 1.
  std::string Get(const char* section, const char* key, const char* def, DWORD size = 256) {
    std::string buf(size, '#');
    DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), size, win_.c_str());
    EXPECT_EQ(buf[n], '\0');
    return buf.substr(0, n);
  }

  std::string host_, win_;
};

// One matching pair of quotes is removed and the blanks inside stay, but a quote that is never
// closed is part of the value. A key with nothing after its = sign counts as found, so the default
// is not used for it. A null default acts as an empty one.
TEST_F(Profile, ValuesAndDefaults) {
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    std::string expected;
  } cases[] = {
      {"Main", "Name", "d", "Tarvo"},  // blanks around the value are not part of it
      {"MAIN", "name", "d", "Tarvo"},  // names without case; the first section of a name counts
      {"Second", "a", "d", "1"},       // blanks around the section name do not count
      {"Main", "Quoted", "d", "  padded  "},
      {"Main", "Single", "d", "x"},
      {"Main", "Half", "d", "\"open"},
      {"Main", "Empty", "d", ""},
      {"Main", "Missing", "default  ", "default"},  // trailing blanks of the default go
      {"Main", "Missing", nullptr, ""},
      {"None", "Name", "d", "d"},
      {"Main", "; a comment", "d", "d"},
      {"Main", "stray", "d", "d"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
}

TEST_F(Profile, CutValuesAndLists) {
  // A value that does not fit is cut to size - 1; a list to size - 2 with two NULs at the end.
  EXPECT_EQ(Get("Main", "Name", "", 4), "Tar");
  // A default is cut by the same rule as a value: room for 3 leaves two characters and the NUL.
  EXPECT_EQ(Get("Main", "Missing", "default", 3), "de");

  std::string buf(64, '#');
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "d", buf.data(), 64, win_.c_str());
  // The count leaves out the last NUL: 5 for Main and 7 for Second, each with its own NUL, give
  // 12, and the 13th byte ends the list. The second [main] is not listed again.
  EXPECT_EQ(buf.substr(0, n + 1), std::string("Main\0Second\0", 13));
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buf.data(), 64, win_.c_str()), n);

  n = GetPrivateProfileStringA("second", nullptr, "d", buf.data(), 64, win_.c_str());
  EXPECT_EQ(buf.substr(0, n + 1), std::string("a\0B\0", 5));

  n = GetPrivateProfileStringA(nullptr, nullptr, "", buf.data(), 8, win_.c_str());
  // Size 8 less 2 leaves 6 bytes: Main, its NUL and the S of Second.
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(buf.substr(0, 8), std::string("Main\0S\0\0", 8));

  n = GetPrivateProfileSectionA("Second", buf.data(), 64, win_.c_str());
  EXPECT_EQ(buf.substr(0, n + 1), std::string("a=1\0B=2\0", 9));
  n = GetPrivateProfileSectionA("Second", buf.data(), 5, win_.c_str());
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(buf.substr(0, 5), std::string("a=1\0\0", 5));

  // The default is not used for a list of keys: an unknown section gives an empty list.
  n = GetPrivateProfileStringA("None", nullptr, "d", buf.data(), 64, win_.c_str());
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(GetPrivateProfileStringA("Main", "Name", "d", buf.data(), 0, win_.c_str()), 0u);
}

// Text without leading digits gives 0, and so does a negative number, while an empty value gives
// the default just like a missing key. Hex gives 0 because reading stops at the x.
TEST_F(Profile, Integers) {
  struct Case {
    const char* key;
    INT def;
    UINT expected;
  } cases[] = {
      {"Count", 5, 42},  // the leading digits
      {"Negative", 5, 0},
      {"Hex", 5, 0},
      {"Empty", 5, 5},
      {"Missing", -3, static_cast<UINT>(-3)},
      {"Name", 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileIntA("Main", c.key, c.def, win_.c_str()), c.expected) << c.key;
}

TEST_F(Profile, WritesKeepOtherLines) {
  ASSERT_TRUE(WritePrivateProfileStringA("main", "NAME", "Changed", win_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Second", "c", "3", win_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Main", "Count", nullptr, win_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Third", "k", "v", win_.c_str()));
  std::string expected = kIni;
  // A changed line is rewritten whole, with the key spelled as the caller gave it and no blanks
  // around the = sign. The shadowed Name in the second [main] stays as it is.
  expected.replace(expected.find("Name = Tarvo  "), 14, "Name=Changed");
  expected.replace(expected.find("Count=42abc\r\n"), 13, "");
  // A new key goes after the last key of its section, here before the [main] that follows.
  expected.replace(expected.find("B=2\r\n"), 5, "B=2\r\nc=3\r\n");
  expected += "[Third]\r\nk=v\r\n";
  EXPECT_EQ(ReadFile(host_), expected);

  ASSERT_TRUE(WritePrivateProfileStringA("MAIN", nullptr, nullptr, win_.c_str()));  // every [Main]
  EXPECT_EQ(Get(nullptr, nullptr, ""), std::string("Second\0Third\0", 13));
  // Lines before the first section belong to none, so removing sections leaves them alone.
  EXPECT_EQ(ReadFile(host_).substr(0, 34), "; settings\r\nstray=before any secti");
  // Deleting a key that is not there counts as success, whereas a null section name is refused.
  EXPECT_TRUE(WritePrivateProfileStringA("None", "x", nullptr, win_.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "x", "y", win_.c_str()));
}

TEST_F(Profile, WriteSection) {
  // The new lines replace the section's old ones entirely. The list ends with two NULs, the second
  // being the literal's own terminator.
  ASSERT_TRUE(WritePrivateProfileSectionA("second", "x=9\0y=8\0", win_.c_str()));
  EXPECT_EQ(Get("Second", nullptr, ""), std::string("x\0y\0", 4));
  EXPECT_EQ(Get("Second", "a", "gone"), "gone");
  EXPECT_EQ(Get("Main", "Name", ""), "Tarvo");
  ASSERT_TRUE(WritePrivateProfileSectionA("New", "k=v\0", win_.c_str()));
  EXPECT_EQ(Get("New", "k", ""), "v");
  // A null list removes the section along with its header.
  ASSERT_TRUE(WritePrivateProfileSectionA("New", nullptr, win_.c_str()));
  EXPECT_EQ(Get(nullptr, nullptr, ""), std::string("Main\0Second\0", 12));
}

TEST_F(Profile, NewFilesAndTheWindowsFolder) {
  std::string fresh = tarvo::path::FromHost(fs::path(host_).parent_path().string()) + "\\Fresh.ini";
  EXPECT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, fresh.c_str()));  // deleting creates nothing
  EXPECT_FALSE(fs::exists(fs::path(host_).parent_path() / "Fresh.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", fresh.c_str()));
  EXPECT_EQ(ReadFile(fs::path(host_).parent_path() / "Fresh.ini"), "[S]\r\nk=v\r\n");
  // The .. steps back out of Fresh.ini, leaving a file in the folder no, which does not exist. A
  // write creates the file but not its folder.
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", (fresh + "\\..\\no\\x.ini").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // A bare file name is a file of the Windows folder.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "w", "tarvo_test.ini"));
  EXPECT_EQ(ReadFile(tarvo::path::WindowsFolder() + "/tarvo_test.ini"), "[S]\r\nk=w\r\n");
  char buf[8];
  // The bare name is matched without regard to case, so this reads the file written just above.
  EXPECT_EQ(GetPrivateProfileStringA("s", "K", "", buf, sizeof buf, "TARVO_TEST.INI"), 1u);
  EXPECT_STREQ(buf, "w");

  // A last line without its line end gets one before anything is added.
  WriteFile(host_, "[A]\nx=1");
  ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "2", win_.c_str()));
  // The existing LF after [A] is kept; only the line ends that are added are CR LF.
  EXPECT_EQ(ReadFile(host_), "[A]\nx=1\r\ny=2\r\n");
}

}  // namespace
