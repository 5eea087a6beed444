// The plain text popup: made at once from its constructor, sized around its text, centred on its
// owner, gaining its caption and cancel button when asked, and cancelled (never closed) by the
// user's button or Esc.
#include <gtest/gtest.h>

#include "afx_dlg.h"
#include "afx_res.h"
#include "afx_wnd.h"
#include "resource_ids.h"
#include "user_events.h"
#include "widgets/text_popup_dlg.h"
#include "windows.h"
#include "test_env.h"
#include "toolkit_env.h"

namespace {

using tarvo::test::kResDll;

class TextPopup : public testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    LPCSTR cls = AfxRegisterWndClass(0);
    ASSERT_TRUE(owner_.CreateEx(0, cls, "owner", WS_POPUP | WS_VISIBLE, 200, 100, 500, 400, nullptr, nullptr));
  }
  void TearDown() override {
    owner_.DestroyWindow();
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }
  // Takes every waiting message through the dialog manager of the popup, as a modeless loop does.
  static void Pump(HWND dialog) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessageA(dialog, &msg)) DispatchMessageA(&msg);
  }
  static CRect ChildRect(CWnd& dlg, int id) {
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
  }
  static int TextWidth(CWnd& dlg, LPCSTR text) {
    CWnd* ctrl = dlg.GetDlgItem(IDC_TW_POPUP_TEXT);
    CClientDC dc(ctrl);
    dc.SelectObject(dlg.GetFont());
    return dc.GetTextExtent(text, static_cast<int>(strlen(text))).cx;
  }

  HMODULE resources_ = nullptr;
  CWnd owner_;
};

TEST_F(TextPopup, AConstructorTextShowsAtOnceWithoutCaptionOrButtonSizedToTheText) {
  const char* text = "正在连接游戏服务器，请稍候...";
  CTWTextPopupDlg popup(text, TRUE, &owner_);
  ASSERT_TRUE(popup.IsCreated());
  EXPECT_TRUE(popup.IsWindowVisible());
  EXPECT_EQ(popup.GetParent(), nullptr);
  EXPECT_FALSE(popup.GetStyle() & WS_CAPTION);
  EXPECT_FALSE(popup.GetDlgItem(IDC_TW_POPUP_CANCEL)->IsWindowVisible());
  CString shown;
  popup.GetDlgItem(IDC_TW_POPUP_TEXT)->GetWindowText(shown);
  EXPECT_EQ(shown, text);
  CRect textRect = ChildRect(popup, IDC_TW_POPUP_TEXT);
  EXPECT_EQ(textRect.Width(), TextWidth(popup, text));
  CRect window;
  popup.GetWindowRect(&window);
  EXPECT_EQ(window.Width(), textRect.right + 32);
  // Centred on the owner.
  CRect owner;
  owner_.GetWindowRect(&owner);
  EXPECT_LE(std::abs(window.CenterPoint().x - owner.CenterPoint().x), 1);
  EXPECT_LE(std::abs(window.CenterPoint().y - owner.CenterPoint().y), 1);
  // The icon and the text lie inside the window.
  CRect client;
  popup.GetClientRect(&client);
  EXPECT_LE(ChildRect(popup, IDC_TW_POPUP_ICON).bottom, client.bottom);
  EXPECT_LE(textRect.bottom, client.bottom);
}

TEST_F(TextPopup, ShownAgainWithTheCancelButtonItGainsCaptionAndButtonUnderTheText) {
  CTWTextPopupDlg popup("等待", FALSE, &owner_);
  CRect before;
  popup.GetWindowRect(&before);
  popup.ShowText("正在进入游戏桌", TRUE);
  EXPECT_TRUE(popup.GetStyle() & WS_CAPTION);
  CWnd* button = popup.GetDlgItem(IDC_TW_POPUP_CANCEL);
  ASSERT_TRUE(button->IsWindowVisible());
  CRect text = ChildRect(popup, IDC_TW_POPUP_TEXT), b = ChildRect(popup, IDC_TW_POPUP_CANCEL);
  EXPECT_GT(b.top, text.bottom);
  EXPECT_LE(std::abs(b.CenterPoint().x - text.CenterPoint().x), 1);
  CRect client;
  popup.GetClientRect(&client);
  EXPECT_LT(b.bottom, client.bottom);
  CRect after;
  popup.GetWindowRect(&after);
  EXPECT_GT(after.Height(), before.Height());
  // And without it again: caption and button go.
  popup.ShowText("好", FALSE);
  EXPECT_FALSE(popup.GetStyle() & WS_CAPTION);
  EXPECT_FALSE(button->IsWindowVisible());
}

TEST_F(TextPopup, TheCancelButtonAndEscOnlyMarkItCancelledAndEnterDoesNothing) {
  CTWTextPopupDlg popup("请稍候", FALSE, &owner_);
  popup.ShowText("请稍候", TRUE);
  CRect b;
  popup.GetDlgItem(IDC_TW_POPUP_CANCEL)->GetWindowRect(&b);
  tarvo::user::InjectClick(b.CenterPoint().x, b.CenterPoint().y);
  Pump(popup.m_hWnd);
  EXPECT_TRUE(popup.IsCancelled());
  EXPECT_TRUE(popup.IsWindowVisible());
  // Every show starts uncancelled.
  popup.ShowText("请稍候", TRUE);
  EXPECT_FALSE(popup.IsCancelled());
  // Without a button to press, Enter is the dialog's own OK, which leaves it be; Esc cancels.
  CTWTextPopupDlg other("正在连接", FALSE, &owner_);
  other.SetFocus();
  tarvo::user::InjectKey(VK_RETURN, true);
  tarvo::user::InjectKey(VK_RETURN, false);
  Pump(other.m_hWnd);
  EXPECT_FALSE(other.IsCancelled());
  EXPECT_TRUE(other.IsWindowVisible());
  tarvo::user::InjectKey(VK_ESCAPE, true);
  tarvo::user::InjectKey(VK_ESCAPE, false);
  Pump(other.m_hWnd);
  EXPECT_TRUE(other.IsCancelled());
  EXPECT_TRUE(other.IsWindowVisible());
}

TEST_F(TextPopup, SetTopMostAloneGivesItTheCaption) {
  CTWTextPopupDlg popup(static_cast<LPCSTR>(nullptr), FALSE, &owner_);
  EXPECT_FALSE(popup.IsCreated());  // nothing to show yet
  popup.SetTopMost();
  popup.ShowTextId(IDS_CODE_PAGE, FALSE);
  ASSERT_TRUE(popup.IsCreated());
  EXPECT_EQ(popup.GetText(), "936");
  EXPECT_TRUE(popup.GetStyle() & WS_CAPTION);
  EXPECT_FALSE(popup.GetDlgItem(IDC_TW_POPUP_CANCEL)->IsWindowVisible());
  popup.SetTopMost();
  EXPECT_TRUE(popup.GetExStyle() & WS_EX_TOPMOST);
}

TEST_F(TextPopup, DeletingThePopupDestroysItsWindow) {
  auto* popup = new CTWTextPopupDlg(UINT{IDS_CODE_PAGE}, TRUE, &owner_);
  HWND window = popup->m_hWnd;
  ASSERT_TRUE(IsWindow(window));
  delete popup;
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
