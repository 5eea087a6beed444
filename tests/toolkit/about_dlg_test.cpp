// The plain About box: the icon of the resource library (or none), its title and its texts.
#include <gtest/gtest.h>

#include "resource_ids.h"
#include "widgets/about_dlg.h"
#include "afx_res.h"
#include "windows.h"
#include "test_env.h"
#include "toolkit_env.h"

namespace {

using tarvo::test::kResDll;

// Looks at the box once it stands, then closes it as a person's OK would.
class SeenAbout : public CTWAboutDlg {
 public:
  using CTWAboutDlg::CTWAboutDlg;
  HICON icon = nullptr;
  CString title, first, second;

 protected:
  BOOL OnInitDialog() override {
    BOOL result = CTWAboutDlg::OnInitDialog();
    icon = reinterpret_cast<HICON>(SendDlgItemMessage(IDC_TW_ABOUT_ICON, STM_GETICON));
    GetWindowText(title);
    GetDlgItemText(IDC_TW_ABOUT_TEXT1, first);
    GetDlgItemText(IDC_TW_ABOUT_TEXT2, second);
    PostMessage(WM_COMMAND, IDOK);
    return result;
  }
};

class About : public testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
  }
  void TearDown() override {
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }
  HMODULE resources_ = nullptr;
};

TEST_F(About, ShowsTheProgramIconTitleAndTextsAndEndsWithOk) {
  SeenAbout box(128);
  box.SetTexts("Tarvo 军棋 1.0.0.1", "Copyright (C) Tessarwind", "Tarvo 军棋");
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_NE(box.icon, nullptr);
  EXPECT_EQ(box.title, "关于Tarvo 军棋");
  EXPECT_EQ(box.first, "Tarvo 军棋 1.0.0.1");
  EXPECT_EQ(box.second, "Copyright (C) Tessarwind");
}

TEST_F(About, AMissingIconLeavesTheIconControlEmpty) {
  SeenAbout box(4242);
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_EQ(box.icon, nullptr);
  SeenAbout none(0);
  EXPECT_EQ(none.DoModal(), IDOK);
  EXPECT_EQ(none.icon, nullptr);
}

}  // namespace
