// File helpers: whole files, ranges, moving, rotating, deleting and walking trees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "helpers_file.h"
#include "checksums.h"
#include "test_env.h"
#include "toolkit_env.h"

namespace fs = std::filesystem;
using tarvo::test::ReadFile;
using tarvo::test::WriteFile;

namespace {

using tarvo::test::WinPath;

// Runs the file helpers on real files in a temporary folder named for the test. The helpers
// receive backslash paths built with WinPath, while the checks use forward-slash paths through
// ReadFile, WriteFile and std::filesystem, so a result is not judged by the helper that made it.
// Each test prepares its own files, and later steps build on the state that earlier ones left.
TEST(HelpersFile, WholeFilesAppendsAndSizes) {
  const std::string base = tarvo::test::MakeTempDir("whole");
  const std::string file = WinPath(base) + "\\f.bin";
  ASSERT_TRUE(WriteWholeFile(file.c_str(), "hello", 5));
  ASSERT_TRUE(AppendToFile(file.c_str(), " world", 6));
  EXPECT_EQ(ReadFile(base + "/f.bin"), "hello world");
  EXPECT_EQ(GetFileSizeByName(file.c_str()), 11u);
  ASSERT_TRUE(WriteWholeFile(file.c_str(), "x", 1));
  EXPECT_EQ(ReadFile(base + "/f.bin"), "x");
  ASSERT_TRUE(AppendToFile((WinPath(base) + "\\new.txt").c_str(), "n", 1));
  EXPECT_EQ(ReadFile(base + "/new.txt"), "n");
  EXPECT_EQ(GetFileSizeByName((WinPath(base) + "\\missing").c_str()), INVALID_FILE_SIZE);
  // The file holds the single byte written by the truncating rewrite above, so its hash must equal
  // that of the same byte in memory. A missing file hashes to 0.
  EXPECT_EQ(HashFile(file.c_str()), HashString("x", 1));
  EXPECT_EQ(HashFile((WinPath(base) + "\\missing").c_str()), 0u);
}

TEST(HelpersFile, ReadFileRangeLeavesRoomAndRefusesShortFiles) {
  const std::string base = tarvo::test::MakeTempDir("range");
  WriteFile(base + "/r.bin", "0123456789");
  const std::string file = WinPath(base) + "\\r.bin";
  DWORD read = 0;
  // The arguments after the path are the offset, the length, and the spare bytes before and after
  // the data. Offset 2 and length 5 give "23456", which starts at block + 3, and read counts only
  // the 5 file bytes. The caller frees the block.
  BYTE* block = ReadFileRange(file.c_str(), 2, 5, 3, 4, &read);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(read, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block + 3), 5), "23456");
  std::free(block);
  // A length of -1 reads to the end: from offset 7 of 10 bytes that is 3 bytes.
  block = ReadFileRange(file.c_str(), 7, -1, 0, 0, &read);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), read), "789");
  std::free(block);
  // Only 2 bytes remain after offset 8, so a request for 5 fails instead of returning a short
  // block.
  EXPECT_EQ(ReadFileRange(file.c_str(), 8, 5, 0, 0, &read), nullptr);
  EXPECT_EQ(ReadFileRange(file.c_str(), 11, -1, 0, 0, &read), nullptr);
  EXPECT_EQ(ReadFileRange((WinPath(base) + "\\none").c_str(), 0, -1, 0, 0, &read), nullptr);
}

TEST(HelpersFile, MoveReplacingAndRotatingNames) {
  const std::string base = tarvo::test::MakeTempDir("move");
  WriteFile(base + "/a", "A");
  WriteFile(base + "/b", "B");
  const std::string win = WinPath(base);
  ASSERT_TRUE(MoveFileReplacing((win + "\\a").c_str(), (win + "\\b").c_str()));
  EXPECT_EQ(ReadFile(base + "/b"), "A");
  EXPECT_FALSE(fs::exists(base + "/a"));
  EXPECT_FALSE(MoveFileReplacing((win + "\\a").c_str(), (win + "\\b").c_str()));
  EXPECT_EQ(ReadFile(base + "/b"), "A");  // a missing source leaves the target alone

  WriteFile(base + "/log", "0");
  WriteFile(base + "/log.1", "1");
  WriteFile(base + "/log.2", "2");
  // The limit of 2 is the highest suffix kept: the old log.2 is dropped, log.1 becomes log.2 and
  // log becomes log.1.
  ASSERT_TRUE(RotateFileNames((win + "\\log").c_str(), 2));
  EXPECT_FALSE(fs::exists(base + "/log"));
  EXPECT_EQ(ReadFile(base + "/log.1"), "0");
  EXPECT_EQ(ReadFile(base + "/log.2"), "1");
}

TEST(HelpersFile, OpenOrCreateFileMakesMissingFolders) {
  const std::string base = tarvo::test::MakeTempDir("openorcreate");
  HANDLE file = OpenOrCreateFile((WinPath(base) + "\\p\\q\\f.txt").c_str());
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // The HANDLE argument selects the Win32 WriteFile, not the test helper of the same name.
  EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
  CloseHandle(file);
  EXPECT_EQ(ReadFile(base + "/p/q/f.txt"), "abc");
}

void Collect(const char* path, const WIN32_FIND_DATAA& entry, void* context) {
  static_cast<std::set<std::string>*>(context)->insert(path);
}

TEST(HelpersFile, WalkAndDeleteTrees) {
  const std::string base = tarvo::test::MakeTempDir("tree");
  WriteFile(base + "/t/one.txt", "1");
  WriteFile(base + "/t/sub/two.txt", "2");
  WriteFile(base + "/t/.hidden", "h");
  const std::string win = WinPath(base) + "\\t";
  std::set<std::string> seen;
  ASSERT_TRUE(WalkFolderTree(win.c_str(), Collect, &seen));
  // Folders are reported as well as files, but neither the root nor the dot-file appears. The set
  // makes the check independent of the walking order.
  EXPECT_EQ(seen, (std::set<std::string>{win + "\\one.txt", win + "\\sub", win + "\\sub\\two.txt"}));
  EXPECT_FALSE(WalkFolderTree((win + "\\none").c_str(), Collect, &seen));

  ASSERT_TRUE(DeletePathTree((win + "\\one.txt").c_str()));
  EXPECT_FALSE(fs::exists(base + "/t/one.txt"));
  // The tree still holds .hidden, so deletion must also remove entries that the walk leaves out.
  ASSERT_TRUE(DeletePathTree(win.c_str()));
  EXPECT_FALSE(fs::exists(base + "/t"));
  EXPECT_FALSE(DeletePathTree(win.c_str()));
}

}  // namespace
