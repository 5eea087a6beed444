// Resources: strings, typed data, languages, enumeration, version records, malformed sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "afx.h"
#include "resource_text.h"
#include "test_env.h"
#include "test_programs.h"
#include "windows.h"

namespace fs = std::filesystem;

namespace {

using tarvo::test::kModTest;
using tarvo::test::kResDll;

// Loads the test module for each test and releases it afterwards, so resource handles and data
// pointers taken from module_ must not outlive the test that got them. A failed load in SetUp
// keeps the test body from running.
class Resources : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(kModTest.c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }

  std::string Data(LPCSTR name, LPCSTR type, WORD language) {
    // FindResourceExA takes the type before the name, the reverse of FindResourceA and of this
    // helper.
    HRSRC r = FindResourceExA(module_, type, name, language);
    if (!r) return "<none>";
    auto* p = static_cast<const char*>(LockResource(LoadResource(module_, r)));
    return std::string(p, SizeofResource(module_, r));
  }

  HMODULE module_ = nullptr;
};

TEST_F(Resources, StringsComeInCodePage936AndAreCutAtACharacter) {
  // The size counts the terminator, so 3 leaves room for "fi". String tables are stored in blocks
  // of 16, numbered id / 16 + 1: id 15 falls in block 1, id 16 in block 2 and id 40 in block 3.
  struct Case {
    UINT id;
    int size;
    const char* text;
  } cases[] = {
      {1, 64, "first"},
      {2, 64, "中文字"},
      {15, 64, "end of block one"},
      {16, 64, "block two"},
      {29936, 64, "936"},
      {3, 64, ""},       // in a block, but empty
      {40, 64, ""},      // no such block
      {1, 3, "fi"},
      {2, 4, "中"},      // three bytes fit, but the second character needs two
      {2, 1, ""},
  };
  for (const Case& c : cases) {
    char buf[64];
    // The filler makes a missing terminator visible, since the comparison would run on into the x
    // bytes.
    std::memset(buf, 'x', sizeof buf);
    int n = LoadStringA(module_, c.id, buf, c.size);
    EXPECT_STREQ(buf, c.text) << c.id << "/" << c.size;
    // The return value counts bytes without the terminator. For id 2 with size 4 it is 2: one
    // whole character, and no half of the next.
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.text))) << c.id << "/" << c.size;
  }
}

TEST_F(Resources, TypedResourcesByIdAndByName) {
  EXPECT_EQ(Data(MAKEINTRESOURCEA(100), RT_RCDATA, 0), "0123456789");
  // "#100" is the text form of the number 100, and type 10 is RT_RCDATA, so this must reach the
  // same resource as the line above.
  EXPECT_EQ(Data("#100", MAKEINTRESOURCEA(10), 0), "0123456789");
  // The type is given in lower case though the module lists it as SKIN, so the lookup ignores
  // case.
  EXPECT_EQ(Data("PALETTE", "skin", 0), "skin bytes");
  EXPECT_EQ(Data("Zeta", RT_RCDATA, 0), "z");
  // Cleared first, so that the code read below must come from the lookup itself.
  SetLastError(0);
  EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(100), RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  SetLastError(0);
  // The module has RT_RCDATA resources but none numbered 101, so the error concerns the name. The
  // bitmap lookup above failed one level earlier, at the type.
  EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(101), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // A resource handle of another module is refused.
  HMODULE other = LoadLibraryA(kResDll.c_str());
  HRSRC r = FindResourceA(module_, MAKEINTRESOURCEA(100), RT_RCDATA);
  EXPECT_EQ(LoadResource(other, r), nullptr);
  EXPECT_EQ(SizeofResource(other, r), 0u);
  FreeLibrary(other);
}

TEST_F(Resources, LanguageMatchThenNeutralThenAny) {
  const WORD en = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  const WORD zh = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
  // Neither 200 nor 201 has a version in this language, which forces the fallback: 200 gives its
  // neutral version, and 201, which has no neutral one, gives its English version.
  const WORD ja = 0x0411;
  EXPECT_EQ(Data(MAKEINTRESOURCEA(200), RT_RCDATA, en), "en");
  EXPECT_EQ(Data(MAKEINTRESOURCEA(200), RT_RCDATA, zh), "zh");
  EXPECT_EQ(Data(MAKEINTRESOURCEA(200), RT_RCDATA, ja), "neutral");
  EXPECT_EQ(Data(MAKEINTRESOURCEA(201), RT_RCDATA, ja), "en only");
  // The call without a language has to make its own choice among the versions of 200; the Chinese
  // one is expected.
  HRSRC r = FindResourceA(module_, MAKEINTRESOURCEA(200), RT_RCDATA);
  ASSERT_NE(r, nullptr);
  // The result of LoadResource is used directly as the data pointer, without LockResource. The
  // length of 2 is needed because no terminator is promised.
  EXPECT_EQ(std::string(static_cast<const char*>(LoadResource(module_, r)), 2), "zh");
}

TEST_F(Resources, EnumerationNamesStringsFirstThenIds) {
  std::vector<std::string> seen;
  // A lambda without captures converts to the plain function pointer the call wants, so the target
  // vector has to travel through the LONG_PTR parameter.
  auto collect = [](HMODULE, LPCSTR, LPSTR name, LONG_PTR param) -> BOOL {
    auto* out = reinterpret_cast<std::vector<std::string>*>(param);
    // For a numbered resource the pointer is the number itself and not an address. It must be
    // tested before it is read as a string, and is noted as "#" and the number.
    out->push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name))
                                        : std::string(name));
    // Returning false ends the enumeration, so a faulty one stops at 100 entries and cannot run
    // on.
    return out->size() < 100;
  };
  EXPECT_TRUE(EnumResourceNamesA(module_, RT_RCDATA, collect, reinterpret_cast<LONG_PTR>(&seen)));
  // The resource compiler stores names in upper case.
  EXPECT_EQ(seen, (std::vector<std::string>{"ALPHA", "ZETA", "#100", "#200", "#201"}));

  auto stop = [](HMODULE, LPCSTR, LPSTR, LONG_PTR param) -> BOOL {
    // The first call makes the count 1 and goes on; the second makes it 2 and stops, which gives
    // the two calls expected below.
    return ++*reinterpret_cast<int*>(param) < 2;
  };
  int calls = 0;
  EXPECT_FALSE(EnumResourceNamesA(module_, RT_RCDATA, stop, reinterpret_cast<LONG_PTR>(&calls)));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_ENUM_USER_STOP));
  // A type with no resources makes the call fail and does not count as an empty success.
  EXPECT_FALSE(EnumResourceNamesA(module_, RT_BITMAP, collect, reinterpret_cast<LONG_PTR>(&seen)));

  std::vector<std::string> types;
  auto collectType = [](HMODULE, LPSTR type, LONG_PTR param) -> BOOL {
    auto* out = reinterpret_cast<std::vector<std::string>*>(param);
    out->push_back(IS_INTRESOURCE(type) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(type))
                                        : std::string(type));
    return TRUE;
  };
  EXPECT_TRUE(EnumResourceTypesA(module_, collectType, reinterpret_cast<LONG_PTR>(&types)));
  // Named types come before numbered ones, and the numbers rise: 6 is RT_STRING, 10 is RT_RCDATA
  // and 16 is RT_VERSION.
  EXPECT_EQ(types, (std::vector<std::string>{"SKIN", "#6", "#10", "#16"}));
}

TEST(ResourceHandles, FindResourceHandleTriesTheResourceModuleThenTheProgram) {
  // The program path and the resource handle set below are shared by the whole process, so both
  // are put back at the end for the tests that follow.
  tarvo::modules::SetProgramPath(kModTest.c_str());
  HMODULE res = LoadLibraryA(kResDll.c_str());
  ASSERT_NE(res, nullptr);
  AfxSetResourceHandle(res);
  EXPECT_EQ(AfxGetResourceHandle(), res);
  HINSTANCE program = AfxGetInstanceHandle();
  // The resource module has a version record and is asked first, so it wins. The next two
  // resources are not in it and are found in the program.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(1), RT_VERSION), res);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(100), RT_RCDATA), program);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(1), RT_STRING), program);
  // No module has this bitmap, and the answer is then the resource module, not null.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(1), RT_BITMAP), res);
  // Reset before the library is freed, so the shared handle does not outlive its module. With no
  // handle set, the getter falls back to the program.
  AfxSetResourceHandle(nullptr);
  EXPECT_EQ(AfxGetResourceHandle(), program);
  FreeLibrary(res);
  tarvo::modules::SetProgramPath(nullptr);
}

// The version block of a file, read without loading it.
std::vector<char> VersionBlock(const std::string& path) {
  // Starts at 1 so the check below proves that the call writes a zero there.
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<char> block(size);
  // A file without a record gives size 0 and an empty vector, which callers have to check before
  // they query it.
  if (size) {
    EXPECT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
  }
  return block;
}

std::string Text(const std::vector<char>& block, const char* sub) {
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), sub, &value, &length)) return "<none>";
  EXPECT_EQ(length, std::strlen(static_cast<const char*>(value)) + 1) << sub;
  return static_cast<const char*>(value);
}

TEST(VersionRecords, FixedInfoTranslationsAndTexts) {
  std::string winPath = kModTest;
  std::replace(winPath.begin(), winPath.end(), '/', '\\');
  // Cuts off the last 11 characters, as many as "MODTEST.DLL" has, and puts that name in their
  // place. The drive letter, the backslashes and the capitals all have to be resolved to the real
  // file.
  std::vector<char> block = VersionBlock("C:" + winPath.substr(0, winPath.size() - 11) + "MODTEST.DLL");
  ASSERT_FALSE(block.empty());

  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  // Each half packs two numbers of 16 bits: 0x00020005 is 2.5 and 0x00070009 is 7.9, so the file
  // version is 2.5.7.9.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020005u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00070009u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, VFT_DLL);
  EXPECT_EQ(fixed->dwFileOS, VOS_NT_WINDOWS32);

  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  // Two pairs of language and code page, each of two 16-bit words, make 8 bytes.
  ASSERT_EQ(length, 8u);
  const WORD* pairs = static_cast<const WORD*>(value);
  EXPECT_EQ(std::vector<WORD>(pairs, pairs + 4), (std::vector<WORD>{0x0804, 936, 0x0409, 1200}));

  // The table name joins language and code page in hex: 936 is 03a8, which gives 080403a8, and
  // 1200 is 04b0, which gives 040904b0.
  EXPECT_EQ(Text(block, "\\StringFileInfo\\080403a8\\InternalName"), "ModTest");
  EXPECT_EQ(Text(block, "\\stringfileinfo\\080403A8\\INTERNALNAME"), "ModTest");
  EXPECT_EQ(Text(block, "\\StringFileInfo\\080403a8\\FileDescription"), "测试模块");
  EXPECT_EQ(Text(block, "\\StringFileInfo\\080403a8\\Comments"), "");
  EXPECT_EQ(Text(block, "\\StringFileInfo\\040904b0\\InternalName"), "ModTestEnglish");
  EXPECT_EQ(Text(block, "\\StringFileInfo\\080403a8\\LegalCopyright"), "<none>");
  // The language exists, but not with this code page, so no other table may step in.
  EXPECT_EQ(Text(block, "\\StringFileInfo\\04090000\\InternalName"), "<none>");
}

TEST(VersionRecords, MissingFilesAndRecordsGiveNothing) {
  struct Case {
    std::string path;
    DWORD error;
  } cases[] = {
      {tarvo::test::Home() + "/NoSuch.dll", ERROR_FILE_NOT_FOUND},
      {"/proc/self/exe", ERROR_RESOURCE_TYPE_NOT_FOUND},  // the test program has no record
  };
  for (const Case& c : cases) {
    SetLastError(0);
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSizeA(c.path.c_str(), &handle), 0u) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
}

// A loaded module's block comes from the resources it has read: the same as its file's.
TEST(VersionRecords, ALoadedModuleGivesItsFilesBlock) {
  // Taken before the module is loaded, so that the block read after LoadLibraryA can be compared
  // with it.
  const std::vector<char> fromFile = VersionBlock(kModTest);
  ASSERT_FALSE(fromFile.empty());
  HMODULE module = LoadLibraryA(kModTest.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(VersionBlock(kModTest), fromFile);
  FreeLibrary(module);
}

TEST(VersionRecords, ACutBlockIsNeverReadPastItsEnd) {
  std::vector<char> whole = VersionBlock(kModTest);
  ASSERT_GT(whole.size(), 64u);
  // Shows that the whole block can be queried, so a failure further down comes from the cut.
  EXPECT_EQ(Text(whole, "\\StringFileInfo\\040904b0\\InternalName"), "ModTestEnglish");
  for (size_t size : {whole.size() - 1, whole.size() / 2, size_t{8}}) {
    // Exactly as large as the size passed on, so a memory checker can notice a read past the cut.
    std::vector<char> cut(size);
    ASSERT_TRUE(GetFileVersionInfoA(kModTest.c_str(), 0, static_cast<DWORD>(size), cut.data()));
    // The first two bytes of a version block hold its length and are left out of the comparison.
    // The rest must be an exact prefix of the whole block.
    EXPECT_EQ(0, std::memcmp(cut.data() + 2, whole.data() + 2, size - 2));
    // The translations close the block, so every cut reaches into them: they are not found, and
    // nothing beyond the copy is read.
    LPVOID value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValueA(cut.data(), "\\VarFileInfo\\Translation", &value, &length)) << size;
  }
}

// Copies the test module and damages the copy; the resources of a damaged module are all gone.
class Malformed : public testing::Test {
 protected:
  // The harm function receives the file's bytes and the offset of the empty first record, and
  // edits the bytes in place. The result goes to a temporary directory, and its path is returned.
  std::string Damaged(const std::string& name, const std::function<void(std::string&, size_t)>& harm) {
    std::string bytes = tarvo::test::ReadFile(kModTest);
    // The .res stream starts with its empty 32-byte record.
    std::string head("\0\0\0\0\x20\0\0\0\xff\xff\0\0\xff\xff\0\0", 16);
    // The 16 bytes of head and 16 zeros form the 32-byte record, so the first real record starts
    // at offset at + 32. The minimum of 128 bytes checked below covers the farthest edit in the
    // table, the cut at 100.
    size_t at = bytes.find(head + std::string(16, '\0'));
    // Without the fixture module there is nothing to damage (the caller's checks then fail).
    if (at == std::string::npos || bytes.size() < at + 128) {
      ADD_FAILURE() << "fixture module missing or too short: " << kModTest;
      bytes.clear();
    } else {
      harm(bytes, at);
    }
    return tarvo::test::WriteFile(tarvo::test::MakeTempDir("malformed") + "/" + name, bytes);
  }
  // Copies with memcpy because the offset need not be aligned. The four bytes must lie inside the
  // string.
  static void PutU32(std::string& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
};

TEST_F(Malformed, DamagedSectionsOrFilesYieldNoResources) {
  // The first real record begins with its data size at + 32 and its header size at + 36, followed
  // by the type at + 40. The edits at 0x28 and 0x3E hit the 64-bit ELF header: the file offset of
  // the section table and the index of the section that holds the names.
  struct Case {
    const char* what;
    std::function<void(std::string&, size_t)> harm;
    // True just for the untouched copy, which proves that copying alone does no harm and that the
    // checks below can succeed.
    bool intact;
  } cases[] = {
      {"untouched copy", [](std::string&, size_t) {}, true},
      {"header size past the end", [](std::string& b, size_t at) { PutU32(b, at + 36, 0xFFFFFFF0u); }, false},
      {"data size past the end", [](std::string& b, size_t at) { PutU32(b, at + 32, 0x7FFFFFFFu); }, false},
      {"header size below its fields", [](std::string& b, size_t at) { PutU32(b, at + 36, 8); }, false},
      {"unterminated type name",
       [](std::string& b, size_t at) { std::fill(b.begin() + at + 40, b.begin() + at + 72, 'A'); }, false},
      {"section table past the end", [](std::string& b, size_t) { PutU32(b, 0x28, 0x7FFFFFF0u); }, false},
      {"names section out of range", [](std::string& b, size_t) { b[0x3E] = '\xff'; b[0x3F] = '\xff'; }, false},
      {"cut file", [](std::string& b, size_t at) { b.resize(at + 100); }, false},
      {"not a module", [](std::string& b, size_t) { b = "just text"; }, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = Damaged("Damaged" + std::to_string(n++) + ".dll", c.harm);
    // Opened as a data file, even plain text must give a handle. The damage is expected to show in
    // the lookups instead.
    HMODULE m = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m, nullptr) << c.what;
    char buf[32];
    EXPECT_EQ(FindResourceA(m, MAKEINTRESOURCEA(100), RT_RCDATA) != nullptr, c.intact) << c.what;
    // String 1 is "first", hence 5.
    EXPECT_EQ(LoadStringA(m, 1, buf, sizeof buf), c.intact ? 5 : 0) << c.what;
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSizeA(path.c_str(), &handle) != 0, c.intact) << c.what;
    EXPECT_TRUE(FreeLibrary(m));
  }
}

}  // namespace
