// The platform environment: code pages, the platform's registry keys and language file, INI
// readers, folders and macros, advert files, file types and the theme set-up.
#include "platform_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "test_env.h"

namespace {

// The converter is found in the install folder, as it is beside the program.
class CodePages : public testing::Test {
 protected:
  void SetUp() override {
    tarvo::modules::SetProgramPath(TARVO_INSTALL_DIR "/Tarvo");
    library = LoadLibraryA(TARVO_BINARY_DIR "/tests/resource_check/match/Tarvo_Res.dll");
    ASSERT_NE(library, nullptr);
    g_nClientCodePage = 0;
  }
  void TearDown() override {
    FreeCodePageLibrary();
    AfxSetResourceHandle(nullptr);
    FreeLibrary(library);
    tarvo::modules::ResetHidden();
    tarvo::modules::SetProgramPath(nullptr);
    g_nClientCodePage = 936;
  }
  HMODULE library = nullptr;  // a resource library whose string 29936 is "936"
};

TEST_F(CodePages, ConverterBoundFromTheResourceString) {
  AfxSetResourceHandle(library);
  ASSERT_EQ(ConvertCodePage(), 1);
  EXPECT_EQ(g_nClientCodePage, 936);
  EXPECT_NE(g_pfnTranCodePage, nullptr);
  EXPECT_NE(g_pfnTranDatCodePage, nullptr);

  char text[16] = "中文";
  EXPECT_EQ(ConvertTextCodePage(text, text, 950, 936, 0x5F5F), 1);
  EXPECT_STREQ(text, "\xa4\xa4\xa4\xe5");
  EXPECT_EQ(ConvertTextCodePage(text, "abc", 12345, 936, 0x5F5F), 0);  // refused: copied
  EXPECT_STREQ(text, "abc");

  FreeCodePageLibrary();
  EXPECT_EQ(g_hCodeCvtModule, nullptr);
  EXPECT_EQ(ConvertTextCodePage(text, "中文", 950, 936, 0x5F5F), 0);
  EXPECT_STREQ(text, "中文");
}

TEST_F(CodePages, NothingBoundWithoutTheStringOrAnEntry) {
  HMODULE noStrings = LoadLibraryA("codecvt.dll");  // a module without string resources
  AfxSetResourceHandle(noStrings);
  EXPECT_EQ(ConvertCodePage(), 0);
  EXPECT_EQ(g_nClientCodePage, 0);
  EXPECT_EQ(g_hCodeCvtModule, nullptr);
  FreeLibrary(noStrings);

  AfxSetResourceHandle(library);
  tarvo::modules::HideEntry("codecvt.dll", "TranDatCodePage");
  EXPECT_EQ(ConvertCodePage(), 0);
  EXPECT_EQ(g_nClientCodePage, 936);
  EXPECT_EQ(g_hCodeCvtModule, nullptr);
  EXPECT_EQ(g_pfnTranStrCodePage, nullptr);

  tarvo::modules::ResetHidden();
  tarvo::modules::HideModule("codecvt.dll");
  EXPECT_EQ(ConvertCodePage(), 0);
}

}  // namespace
