// Resource copies, a bitmap's DIB, and icon groups of a module written out as .ico files that
// equal the file the group was built from.
#include <gtest/gtest.h>

#include <memory>

#include "afx.h"
#include "icon_helpers.h"
#include "imaging_canvas.h"
#include "imaging_module.h"
#include "test_env.h"

using tarvo::test::Canvas;
using tarvo::test::ImagingFixture;
using tarvo::test::ImagingModule;
using tarvo::test::ImagingModulePath;

TEST(ResourceCopy, StringsAndDialogsIntoNewBuffers) {
  HMODULE m = ImagingModule();
  ASSERT_NE(m, nullptr);
  char* text = nullptr;
  // The count is that of the 14 characters, without a terminator. The buffer comes from new[] and
  // belongs to the caller.
  ASSERT_EQ(LoadResourceCopy(&text, m, MAKEINTRESOURCEA(200), TRUE, 0), 14u);
  EXPECT_STREQ(text, "imaging string");
  delete[] text;
  // Cleared so that the missing string 201 can be seen to leave no pointer behind.
  text = nullptr;
  EXPECT_EQ(LoadResourceCopy(&text, m, MAKEINTRESOURCEA(201), TRUE, 0), 0u);
  EXPECT_EQ(text, nullptr);
  char* dialog = nullptr;
  DWORD size = LoadResourceCopy(&dialog, m, MAKEINTRESOURCEA(100), FALSE, 0);
  // A dialog template's fixed part alone takes 18 bytes: two DWORDs and five WORDs. Anything real
  // must be longer.
  ASSERT_GT(size, 18u);
  DWORD style;
  // Copied out instead of read through a cast pointer, since a char buffer promises no DWORD
  // alignment. The style is the template's first field.
  std::memcpy(&style, dialog, 4);
  EXPECT_EQ(style, 0x80000000u);
  void* copy = nullptr;
  ASSERT_EQ(CopyDialogResource(&copy, m, MAKEINTRESOURCEA(100)), size);
  EXPECT_EQ(std::memcmp(copy, dialog, size), 0);
  delete[] dialog;
  // Deleting through a void pointer is undefined, so the buffer gets its element type back first.
  delete[] static_cast<BYTE*>(copy);
  copy = nullptr;
  EXPECT_EQ(CopyDialogResource(&copy, m, MAKEINTRESOURCEA(101)), 0u);
  EXPECT_EQ(copy, nullptr);
}

TEST(BitmapDib, HeaderAndRowsOfABitmap) {
  Canvas c(3, 2);
  c.SetRows({{RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)}, {0, 0, RGB(10, 11, 12)}});
  // A bitmap can be selected into only one DC at a time, so the canvas lets go of it while its
  // bits are fetched.
  HBITMAP b = c.Release();
  BITMAPINFO* info = nullptr;
  BYTE* bits = nullptr;
  ASSERT_TRUE(GetBitmapDIB(b, &info, &bits));
  c.Select();
  EXPECT_EQ(info->bmiHeader.biWidth, 3);
  EXPECT_EQ(info->bmiHeader.biHeight, 2);
  EXPECT_EQ(info->bmiHeader.biBitCount, 32);
  EXPECT_EQ(info->bmiHeader.biCompression, static_cast<DWORD>(BI_RGB));
  // Three pixels of 4 bytes make a 12-byte row that needs no padding, and two rows make 24.
  EXPECT_EQ(info->bmiHeader.biSizeImage, 24u);
  // Bytes run blue, green, red, unused. Pixel 2 of the first stored row starts at 2 * 4 = 8; the
  // top row starts at 12, and its red lies 2 bytes further on.
  EXPECT_EQ(bits[8], 12);        // bottom row first: (2,1) blue
  EXPECT_EQ(bits[12 + 2], 1);    // top-left red
  delete[] reinterpret_cast<BYTE*>(info);
  delete[] bits;
  EXPECT_FALSE(GetBitmapDIB(nullptr, &info, nullptr));
}

TEST(IconGroup, ExtractedFileEqualsTheSourceIco) {
  const std::string source = tarvo::test::ReadFile(ImagingFixture("two.ico"));
  // 6 bytes of header, two 16-byte entries and images of 64 and 120 bytes add up to 222. The check
  // also stops an unread fixture from comparing equal to an empty output.
  ASSERT_EQ(source.size(), 222u);
  const std::string dir = tarvo::test::MakeTempDir("icons");
  const std::string module = ImagingModulePath();
  // `byIndex` picks the call: `index` counts for ExtractIconGroups and `group` for
  // ExtractIconGroup, the other one being ignored.
  struct Case {
    const char* out;
    bool byIndex;
    LPCSTR group;
    int index;
  } cases[] = {{"/id.ico", false, MAKEINTRESOURCEA(1), 0},
               {"/named.ico", false, "skin", 0},
               {"/first.ico", true, nullptr, 0},  // names come first: SKIN
               {"/second.ico", true, nullptr, 1}};
  for (const Case& c : cases) {
    const std::string path = dir + c.out;
    bool ok = c.byIndex ? ExtractIconGroups(module.c_str(), c.index, path.c_str())
                        : ExtractIconGroup(module.c_str(), c.group, path.c_str());
    ASSERT_TRUE(ok) << c.out;
    EXPECT_EQ(tarvo::test::ReadFile(path), source) << c.out;
  }
  // The module has two groups, so 2 is the first index past the end. All four refused calls share
  // this path, and one look at the end shows that none of them left any content there.
  const std::string out = dir + "/none.ico";
  EXPECT_FALSE(ExtractIconGroups(module.c_str(), 2, out.c_str()));
  EXPECT_FALSE(ExtractIconGroups(module.c_str(), -1, out.c_str()));
  EXPECT_FALSE(ExtractIconGroup(module.c_str(), MAKEINTRESOURCEA(9), out.c_str()));
  EXPECT_FALSE(ExtractIconGroup((dir + "/missing.dll").c_str(), MAKEINTRESOURCEA(1), out.c_str()));
  EXPECT_FALSE(tarvo::test::ReadFile(out).size());
}

TEST(IconGroup, NameListKeepsIdsAndCopiesTexts) {
  CTWResNameList list;
  char name[] = "GROUP";
  list.Add(MAKEINTRESOURCEA(7));
  list.Add(name);
  // Changing the caller's buffer after Add shows that the list holds its own copy of the text.
  name[0] = 'X';
  EXPECT_EQ(list.GetCount(), 2);
  // An id is a number carried in a pointer, so it is compared as a pointer; reading it as text
  // would access address 7.
  EXPECT_EQ(list.GetAt(0), MAKEINTRESOURCEA(7));
  EXPECT_STREQ(list.GetAt(1), "GROUP");
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_STREQ(list.GetRuntimeClass()->m_lpszClassName, "CTWResNameList");
}

TEST(IconGroup, NameListIsStoredAndLoadedBackThroughAnArchive) {
  const std::string path = tarvo::test::MakeTempDir("names") + "/names.bin";
  const std::string winPath = tarvo::path::FromHost(path);
  CTWResNameList list;
  list.Add(MAKEINTRESOURCEA(7));
  list.Add("GROUP");
  {
    CFile file;
    ASSERT_TRUE(file.Open(winPath.c_str(), CFile::modeCreate | CFile::modeWrite));
    // Declared after the file, the archive is destroyed first and flushes its buffer while the
    // file is still open. The block ends both before the file is read back.
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
  }
  CTWResNameList loaded;
  {
    CFile file;
    ASSERT_TRUE(file.Open(winPath.c_str(), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
  }
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(loaded.GetAt(0), MAKEINTRESOURCEA(7));
  EXPECT_STREQ(loaded.GetAt(1), "GROUP");

  // A list cut short or naming an impossible id is refused and the list keeps its names.
  const std::string whole = tarvo::test::ReadFile(path);
  // The explicit length of 8 keeps the NUL bytes; without it the string would end at the first
  // one. `loaded` still holds the two names from the good load, which lets each refusal show that
  // they survive.
  for (const std::string& bad : {whole.substr(0, whole.size() - 2), std::string("\x01\0\0\0\0\0\x01\0", 8)}) {
    tarvo::test::WriteFile(path, bad);
    CFile file;
    ASSERT_TRUE(file.Open(winPath.c_str(), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    // MFC throws a pointer to an exception that the catcher must free. The inner handler does that
    // and throws an int for the macro to match; an exception of another type still fails the test.
    EXPECT_THROW(
        try { loaded.Serialize(ar); } catch (CArchiveException* e) {
          e->Delete();
          throw 1;
        },
        int);
    EXPECT_EQ(loaded.GetCount(), 2);
  }
}
