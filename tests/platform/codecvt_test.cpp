// codecvt.dll: its three entries convert between code pages with a default character.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "windows.h"
#include "test_env.h"

namespace {

using TranStr = int (*)(const char*, char*, int, int, WORD);
using TranInPlace = int (*)(char*, int, int, WORD);
using TranDat = int (*)(const char*, int, char*, int, int, int, WORD);

// dlsym's object pointer as a function pointer, without a cast the compiler refuses.
template <class Fn>
Fn Entry(void* module, const char* name) {
  void* address = dlsym(module, name);
  Fn fn;
  static_assert(sizeof fn == sizeof address);
  std::memcpy(&fn, &address, sizeof fn);
  return fn;
}

class CodeCvt : public testing::Test {
 protected:
  void SetUp() override {
    module = dlopen((tarvo::test::InstallDir() + "/codecvt.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    tranStr = Entry<TranStr>(module, "TranStrCodePage");
    tranInPlace = Entry<TranInPlace>(module, "TranCodePage");
    tranDat = Entry<TranDat>(module, "TranDatCodePage");
    ASSERT_TRUE(tranStr && tranInPlace && tranDat);
  }
  void TearDown() override {
    if (module) dlclose(module);
  }
  void* module = nullptr;
  TranStr tranStr = nullptr;
  TranInPlace tranInPlace = nullptr;
  TranDat tranDat = nullptr;
};

TEST_F(CodeCvt, TextConversions) {
  struct Case {
    std::string source;
    int from, to;
    WORD defaultChar;
    std::string expected;
    int result;
  } cases[] = {
      {"abc", 936, 950, 0x5F5F, "abc", 3},
      {"中文", 936, 950, 0x5F5F, "\xa4\xa4\xa4\xe5", 4},
      {"\xa4\xa4\xa4\xe5", 950, 936, 0x5F5F, "中文", 4},
      {"a们b", 936, 950, 0x5F5F, "a__b", 4},  // no such character in the target
      {"a\xffz", 936, 950, 0, "a?z", 3},      // not a character of the source
      {"a\xd6", 936, 950, '#', "a#", 2},      // lead byte without its trail byte
      {"中文", 936, 65001, 0x5F5F, reinterpret_cast<const char*>(u8"中"), 3},  // cut to fit
      {"abc", 936, 12345, 0x5F5F, "keep", -1},  // left as it was
  };
  for (const Case& c : cases) {
    char out[16] = "keep";
    EXPECT_EQ(tranStr(c.source.c_str(), out, c.from, c.to, c.defaultChar), c.result) << c.source;
    EXPECT_EQ(std::string(out), c.expected) << c.source;
  }
}

TEST_F(CodeCvt, InPlaceAndCountedForms) {
  char text[] = "中文";
  EXPECT_EQ(tranInPlace(text, 936, 950, 0x5F5F), 4);
  EXPECT_STREQ(text, "\xa4\xa4\xa4\xe5");

  const char data[] = {'a', 0, '\xd6', '\xd0'};
  char out[8];
  EXPECT_EQ(tranDat(data, 4, out, sizeof out, 936, 65001, 0), 5);
  EXPECT_EQ(std::string(out, 5), std::string("a\0", 2) + reinterpret_cast<const char*>(u8"中"));
  EXPECT_EQ(tranDat(data, 4, out, 3, 936, 65001, 0), 2);  // no room for the last character
}

}  // namespace
