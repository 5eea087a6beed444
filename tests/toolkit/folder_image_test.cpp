// The folder image: packing a tree and unpacking it, and refusing hostile images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "folder_image.h"
#include "test_env.h"
#include "toolkit_env.h"

namespace fs = std::filesystem;
using tarvo::test::ReadFile;
using tarvo::test::WriteFile;

namespace {

using tarvo::test::WinPath;

// These tests pack a small folder tree into one block of memory, unpack it elsewhere and compare
// the files, then feed in hand-made images that must be refused. An image starts with a flag byte
// that tells plain from compressed, followed by a list of records. A record of type 1 is a file: a
// name ending in NUL, a 4-byte little-endian length and the data. Type 0 is a folder: a name and
// then a nested list of its own. MakeTree builds the source, with bigSize setting the length of
// one file, and ExpectSameTree must be given the same bigSize.
std::string MakeTree(const std::string& name, size_t bigSize) {
  const std::string base = tarvo::test::MakeTempDir(name);
  WriteFile(base + "/a.txt", "alpha");
  WriteFile(base + "/empty.bin", "");
  WriteFile(base + "/sub/b.txt", std::string(bigSize, 'b'));
  // The explicit length keeps the NUL in the middle, which shows that contents are carried by
  // length and not as text.
  WriteFile(base + "/sub/deeper/c.txt", std::string("c\0c", 3));
  // An empty folder comes back only if folders have records of their own, not just the files
  // inside them.
  fs::create_directories(base + "/hollow");
  return base;
}

void ExpectSameTree(const std::string& from, const std::string& to, size_t bigSize) {
  EXPECT_EQ(ReadFile(to + "/a.txt"), "alpha");
  // Checked apart from the contents, because an empty result alone would not show that the file
  // was created.
  EXPECT_TRUE(fs::is_regular_file(to + "/empty.bin"));
  EXPECT_EQ(ReadFile(to + "/empty.bin"), "");
  EXPECT_EQ(ReadFile(to + "/sub/b.txt"), std::string(bigSize, 'b'));
  EXPECT_EQ(ReadFile(to + "/sub/deeper/c.txt"), std::string("c\0c", 3));
  EXPECT_TRUE(fs::is_directory(to + "/hollow"));
}

TEST(FolderImage, PlainImageRoundTrips) {
  const std::string from = MakeTree("image-from", 10);
  DWORD size = 0;
  BYTE* image = PackFolder(WinPath(from).c_str(), FALSE, &size);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image[0], kFolderImagePlain);
  EXPECT_EQ(image[size - 1], 2);  // the top list's end record
  // The out folder does not exist yet, so unpacking has to create its own target.
  const std::string to = tarvo::test::MakeTempDir("image-to") + "/out";
  ASSERT_TRUE(UnpackFolder(image, size, WinPath(to).c_str()));
  ExpectSameTree(from, to, 10);
  // PackFolder hands the block to the caller, who releases it with free.
  std::free(image);
}

TEST(FolderImage, CompressedImageRoundTrips) {
  tarvo::test::UseInstallFolderModules();
  const std::string from = MakeTree("zimage-from", 5000);
  DWORD size = 0;
  BYTE* image = PackFolder(WinPath(from).c_str(), TRUE, &size);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image[0], kFolderImagePlain);
  // The tree holds one file of 5000 equal bytes, so an image below that size proves that the data
  // really was compressed.
  EXPECT_LT(size, 5000u);
  const std::string to = tarvo::test::MakeTempDir("zimage-to");
  ASSERT_TRUE(UnpackFolder(image, size, WinPath(to).c_str()));
  ExpectSameTree(from, to, 5000);
  std::free(image);
}

TEST(FolderImage, HostileImagesWriteNothing) {
  using B = std::string;
  const B plain(1, static_cast<char>(0xFE));
  // Each image is given an explicit length because its bytes include NULs. The literals are split
  // after hex escapes, since in "\x01f" the f would be read as another hex digit. In "file past
  // the end" the length field says 9 while only 2 bytes follow. In "same name twice" the names a
  // and A differ only in case, which makes them one name on Windows.
  const struct { const char* what; B image; } cases[] = {
      {"empty", B()},
      {"flag only", plain},
      {"no end record", plain + B("\x01" "f\0" "\x01\0\0\0" "x", 8)},
      {"file past the end", plain + B("\x01" "f\0" "\x09\0\0\0" "x\x02", 9)},
      {"length cut short", plain + B("\x01" "f\0" "\x01\0", 5)},
      {"name without NUL", plain + B("\x01" "abc", 4)},
      {"parent name", plain + B("\x01" "..\0" "\x01\0\0\0" "x\x02", 10)},
      {"dot name", plain + B("\x00" ".\0" "\x02\x02", 5)},
      {"empty name", plain + B("\x01\0" "\x00\0\0\0" "\x02", 7)},
      {"backslash in name", plain + B("\x01" "a\\b\0" "\x00\0\0\0" "\x02", 10)},
      {"slash in name", plain + B("\x01" "a/b\0" "\x00\0\0\0" "\x02", 10)},
      {"drive in name", plain + B("\x01" "C:x\0" "\x00\0\0\0" "\x02", 10)},
      {"subfolder list cut", plain + B("\x00" "d\0" "\x01" "f\0" "\x00\0\0\0", 10)},
      {"good file then bad name", plain + B("\x01" "ok\0" "\x00\0\0\0" "\x01" "..\0" "\x00\0\0\0" "\x02", 17)},
      {"control byte in name", plain + B("\x01" "a\x16\0" "\x00\0\0\0" "\x02", 9)},
      {"wildcard in name", plain + B("\x01" "a*\0" "\x00\0\0\0" "\x02", 9)},
      {"broken double-byte name", plain + B("\x00" "\xFD\0" "\x02\x02", 5)},
      {"same name twice", plain + B("\x01" "a\0" "\x00\0\0\0" "\x00" "A\0" "\x02\x02", 12)},
      {"compressed and too short", B("\x01" "ab", 3)},
      {"compressed garbage", B("\x01" "\x10\0\0\0" "garbage", 12)},
  };
  const std::string to = tarvo::test::MakeTempDir("hostile");
  for (const auto& c : cases) {
    const std::string target = to + "/t";
    EXPECT_FALSE(UnpackFolder(reinterpret_cast<const BYTE*>(c.image.data()),
                              static_cast<DWORD>(c.image.size()), WinPath(target).c_str()))
        << c.what;
    // Even the case whose first file is good must leave no target behind, so names and lengths
    // have to be checked through the whole image before the first write.
    EXPECT_FALSE(fs::exists(target)) << c.what;
  }
  // Many of the images name their file f; this checks that none ended up in the home folder
  // instead of the target.
  EXPECT_FALSE(fs::exists(tarvo::test::Home() + "/f"));
}

TEST(FolderImage, TypeBytesOtherThanFolderOrFileEndAList) {
  // Folder d holds the file f with the single byte x. The byte 7 is neither 0 nor 1, so it closes
  // d's list, and g with length 0 then belongs to the top list, which the 2 closes.
  const std::string image("\xFE" "\x00" "d\0" "\x01" "f\0" "\x01\0\0\0" "x" "\x07" "\x01" "g\0" "\x00\0\0\0" "\x02", 21);
  const std::string to = tarvo::test::MakeTempDir("typebytes");
  ASSERT_TRUE(UnpackFolder(reinterpret_cast<const BYTE*>(image.data()),
                           static_cast<DWORD>(image.size()), WinPath(to).c_str()));
  EXPECT_EQ(ReadFile(to + "/d/f"), "x");
  EXPECT_TRUE(fs::exists(to + "/g"));  // back in the top list after the subfolder's end
}

}  // namespace
