// The message dialog: its button groups and the theme's captions for them, the default button,
// the icon by the style, the countdown in its caption on the virtual clock, the results of its
// buttons, the moving text, the application name as the title when none is given, and a theme
// without a template.
#include "od_msg_dlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "od_dialog_theme.h"
#include "od_static.h"
#include "od_theme_ids.h"
#include "scripted_dialog.h"
#include "win_process.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;

// Icons of one colour each: warning red, information green, question blue, stop yellow.
std::string MessageSection(const std::string& extra, int dialogId, int textId) {
  // The extra lines go last, so they land inside this same section and a test can add captions for
  // a button group there. The picture numbers 220 to 223 must match the TWImage lines that Start
  // passes to the theme.
  return "[ODMsgDlg]\nImageID=1960\nTextID=" + std::to_string(textId) + "\nDialogID=" + std::to_string(dialogId) +
         "\nMB_ICONWARNING=0,220,-1,2,1,2,50\nMB_ICONINFORMATION=0,221\nMB_ICONQUESTION=0,222\nMB_ICONSTOP=0,223\n" + extra;
}

class ODMsgDlgTest : public testing::Test {
 protected:
  // The dialog is not run: its error is shown once, and it answers -1.
  static void ExpectResourceError() {
    // Clearing first makes the count below cover this one call, and clearing again at the end
    // leaves nothing over for the next case of a loop.
    tarvo::user::ResetMessageBoxes();
    EXPECT_EQ(CODMsgDlg::Show("text", "title", MB_OK), -1);
    const auto shown = tarvo::user::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "对话框资源错误");
    tarvo::user::ResetMessageBoxes();
  }
  // SetUp has already started the default theme, so a test that needs another one calls this again
  // and the running theme is ended first. A failed ASSERT in here returns from this function only,
  // not from the test that called it.
  void Start(const std::string& extra = "", int dialogId = IDD_OD_MESSAGE, int textId = IDC_OD_DLG_TEXT) {
    ODExit();
    // The template is entry 0 and the icons follow in the order of the table below, which puts the
    // warning at index 1; the replacement further down relies on that.
    std::vector<std::pair<std::string, std::string>> entries = {{"message", MessageTemplate()}};
    const std::pair<const char*, COLORREF> icons[] = {
        {"warning", kRed}, {"information", kGreen}, {"question", kBlue}, {"stop", kYellow}};
    // The colour is copied into the lambda under a new name because a structured binding cannot be
    // captured directly in C++17.
    for (const auto& [name, colour] : icons) entries.emplace_back(name, Bmp(12, 12, [c = colour](int, int) { return c; }));
    // Columns 0 to 11 are the red first frame and 12 to 23 the white second one, so the colour or
    // the frame number tells which is showing.
    entries[1].second = Bmp(24, 12, [](int x, int) { return x < 12 ? kRed : kWhite; });  // the warning: two frames
    ASSERT_TRUE(theme_.Start(DialogSection() + MessageSection(extra, dialogId, textId), entries,
                             "Dialog1952=message\nTWImage220=warning\nTWImage221=information\n"
                             "TWImage222=question\nTWImage223=stop\n"));
  }
  void SetUp() override { Start(); }
  DialogTheme theme_;
};

TEST_F(ODMsgDlgTest, EachButtonGroupGivesItsCaptionsAndResults) {
  struct Case {
    UINT style;
    std::vector<std::string> captions;
    std::vector<int> results;
  } cases[] = {
      {MB_OK, {"确定"}, {IDOK}},
      {MB_OKCANCEL, {"确定", "取消"}, {IDOK, IDCANCEL}},
      {MB_ABORTRETRYIGNORE, {"放弃", "重试", "忽略"}, {IDABORT, IDRETRY, IDIGNORE}},
      {MB_YESNOCANCEL, {"是", "否", "取消"}, {IDYES, IDNO, IDCANCEL}},
      {MB_YESNO, {"是", "否"}, {IDYES, IDNO}},
      {MB_RETRYCANCEL, {"重试", "取消"}, {IDRETRY, IDCANCEL}},
      {6, {"确定"}, {IDOK}},  // a group beyond the last is the first
  };
  // No dialog is run here: the count, captions and results are read straight after construction.
  // The count is asserted first, so the inner loop stays within both vectors.
  for (const Case& c : cases) {
    CODMsgDlg dialog("text", "title", c.style, 0, FALSE, nullptr);
    ASSERT_EQ(dialog.GetButtonCount(), static_cast<int>(c.captions.size())) << c.style;
    for (size_t i = 0; i < c.captions.size(); ++i) {
      EXPECT_EQ(dialog.GetButtonCaption(static_cast<int>(i)), c.captions[i]) << c.style;
      EXPECT_EQ(dialog.GetButtonResult(static_cast<int>(i)), c.results[i]) << c.style;
    }
  }
}

TEST_F(ODMsgDlgTest, TheThemeNamesAGroupsButtonsTrimmedAndCut) {
  // Three names are given for a group that normally has two buttons, and the third name adds a
  // button.
  Start("MB_YESNO= Sure ,  No way,Later \nMB_OKCANCEL=一二三四五六七八,abcdefghijklmnopq\n");
  CODMsgDlg yesNo("text", "title", MB_YESNO, 0, FALSE, nullptr);
  ASSERT_EQ(yesNo.GetButtonCount(), 3);
  EXPECT_EQ(yesNo.GetButtonCaption(0), "Sure");
  EXPECT_EQ(yesNo.GetButtonCaption(1), "No way");
  EXPECT_EQ(yesNo.GetButtonCaption(2), "Later");
  EXPECT_EQ(yesNo.GetButtonResult(2), IDCANCEL);  // the third initial result code
  // At most 15 bytes of whole characters each.
  CODMsgDlg okCancel("text", "title", MB_OKCANCEL, 0, FALSE, nullptr);
  // These characters take two bytes each: seven make 14, and an eighth would make 16, over the
  // limit of 15, so it is dropped whole rather than split. The 17 letters of the other caption are
  // simply cut to 15.
  EXPECT_EQ(okCancel.GetButtonCaption(0), "一二三四五六七");
  EXPECT_EQ(okCancel.GetButtonCaption(1), "abcdefghijklmno");
}

TEST_F(ODMsgDlgTest, AButtonEndsTheDialogWithItsResultAndTheDefaultTakesEnter) {
  struct Case {
    UINT style;
    int key;      // Enter, or a click on the button with this id
    int clicked;  // 0: Enter
    INT_PTR result;
  } cases[] = {
      {MB_YESNOCANCEL, 0, 0, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, 0, 0, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, 0, 0, IDCANCEL},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, 0, 0, IDCANCEL},  // a default beyond the buttons used is the last used
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON4, 0, 0, IDIGNORE},
      {MB_YESNOCANCEL, 0, IDCANCEL, IDNO},  // the second button (id 2) answers the group's second result
      {MB_RETRYCANCEL, 0, IDOK, IDRETRY},
      {MB_OKCANCEL, VK_ESCAPE, 0, IDCANCEL},
  };
  // Button ids go by position and results by group. In a retry/cancel box the first button has the
  // id IDOK, yet clicking it answers IDRETRY. With MB_DEFBUTTON4 on three buttons, Enter falls to
  // the third, IDIGNORE.
  for (const Case& c : cases) {
    Scripted<CODMsgDlg> dialog("text", "title", c.style, 0, FALSE, nullptr);
    dialog.steps = {[&](auto& d) {
      // A click takes precedence; otherwise the key is pressed, with 0 standing for Enter.
      if (c.clicked) ClickItem(d.m_hWnd, c.clicked);
      else PressKey(c.key ? c.key : VK_RETURN);
    }};
    EXPECT_EQ(dialog.DoModal(), c.result) << c.style;
  }
}

TEST_F(ODMsgDlgTest, TheCountdownShowsTheSecondsLeftAndEndsTheDialog) {
  Scripted<CODMsgDlg> dialog("text", "Sure?", MB_OK, 3, FALSE, nullptr);
  std::vector<std::string> seen;
  const auto look = [&](auto& d) {
    char text[64];
    d.GetWindowText(text, sizeof text);
    seen.push_back(text);
  };
  const auto second = [](auto&) { tarvo::clock::Advance(1000); };
  const auto idle = [](auto&) {};  // the countdown's tick comes in the loop after the clock moved
  // Each second takes two steps, one to move the clock and one to let the tick arrive, before the
  // caption is read again. The captions go 3, 2, 1, and the last advance ends the countdown.
  dialog.steps = {look, second, idle, look, second, idle, look, second};
  // No step closes the dialog, so -1 is the answer of a countdown that ran out, not of the OK
  // button.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(seen, (std::vector<std::string>{"3 Sure?", "2 Sure?", "1 Sure?"}));
}

TEST_F(ODMsgDlgTest, TheIconFollowsTheStyleAndNoneShowsTheWarning) {
  struct Case {
    UINT style;
    COLORREF colour;
  } cases[] = {{MB_OK, kRed}, {MB_ICONSTOP, kYellow}, {MB_ICONQUESTION, kBlue}, {MB_ICONEXCLAMATION, kRed},
               {MB_ICONINFORMATION, kGreen}};
  for (const Case& c : cases) {
    Scripted<CODMsgDlg> dialog("text", "title", c.style, 0, FALSE, nullptr);
    // Black is none of the expected colours, so a step that never ran cannot pass as a match.
    COLORREF shown = 0;
    dialog.steps = {[&](auto& d) {
      HWND image = ::GetDlgItem(d.m_hWnd, IDC_OD_DLG_IMAGE);
      HDC dc = GetDC(image);
      // The point lies inside the 12 by 12 picture; for the warning it falls in the red first
      // frame.
      shown = GetPixel(dc, 5, 5);
      ReleaseDC(image, dc);
      d.EndDialog(IDOK);
    }};
    dialog.DoModal();
    EXPECT_EQ(shown, c.colour) << c.style;
  }
}

TEST_F(ODMsgDlgTest, TheIconPlaysAtThreeHundredMillisecondsAFrame) {
  Scripted<CODMsgDlg> dialog("text", "title", MB_ICONWARNING, 0, FALSE, nullptr);
  std::vector<int> frames;  // the icon's frame at each step, 100 ms apart
  int delay = 0;
  const auto look = [&](auto& d) {
    // FromHandlePermanent finds only a window object already attached to the handle, so a null
    // here means the dialog did not attach its own static control. The cast relies on that object
    // being a CODStatic.
    auto* image = static_cast<CODStatic*>(CWnd::FromHandlePermanent(::GetDlgItem(d.m_hWnd, IDC_OD_DLG_IMAGE)));
    ASSERT_NE(image, nullptr);
    delay = image->GetBkImage().GetFrameDelay();
    frames.push_back(image->GetBkImage().GetCurrentFrame());
  };
  dialog.steps = {look, look, look, look, look, look, [](auto& d) { d.EndDialog(IDOK); }};
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(delay, 300);  // not the theme's 50
  // At 300 ms a frame and 100 ms a step, a full frame spans three looks: frame 1 is seen at the
  // third to fifth, and the sixth is back at frame 0. The opening frame is seen only twice.
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 1, 0}));
}

TEST_F(ODMsgDlgTest, TheTextMovesWhenAskedAndAnEmptyTitleIsTheApplicationsName) {
  // The application object has to outlive both dialogs, since its name is the title expected when
  // none is given.
  CWinApp app("Tarvo");
  struct Case {
    const char* title;
    BOOL moving;
    const char* shown;
  } cases[] = {{"", FALSE, "Tarvo"}, {"Sure?", TRUE, "Sure?"}};
  for (const Case& c : cases) {
    Scripted<CODMsgDlg> dialog("A long message", c.title, MB_OK, 0, c.moving, nullptr);
    char title[64] = {};
    // Starting from the opposite of the expected value makes the check fail if the step never
    // reads the real state.
    BOOL moving = !c.moving;
    dialog.steps = {[&](auto& d) {
      d.GetWindowText(title, sizeof title);
      auto* text = static_cast<CODStatic*>(CWnd::FromHandlePermanent(::GetDlgItem(d.m_hWnd, IDC_OD_DLG_TEXT)));
      ASSERT_NE(text, nullptr);
      moving = text->GetTxtMov().IsMoving();
      d.EndDialog(IDOK);
    }};
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(title, c.shown) << c.title;
    // Both sides are reduced to true or false because a BOOL may hold a nonzero value other than
    // TRUE.
    EXPECT_EQ(moving != FALSE, c.moving != FALSE) << c.title;
  }
}

TEST_F(ODMsgDlgTest, TheButtonsStandInACentredRowBelowIconAndText) {
  Scripted<CODMsgDlg> dialog("Save the game first?", "title", MB_YESNOCANCEL, 0, FALSE, nullptr);
  std::vector<CRect> buttons;
  CRect client, image, text;
  bool unusedHidden = false;
  dialog.steps = {[&](auto& d) {
    d.GetClientRect(&client);
    // Window rectangles come in screen coordinates; converting them to the dialog's client area
    // lets them be compared with each other and with the client width.
    const auto place = [&](int id) {
      CRect r;
      ::GetWindowRect(::GetDlgItem(d.m_hWnd, id), &r);
      d.ScreenToClient(&r);
      return r;
    };
    // These are the ids of the first three buttons by position, whatever they answer; the fourth,
    // IDNO, is the one this group leaves unused.
    for (int id : {IDOK, IDCANCEL, IDYES}) buttons.push_back(place(id));
    image = place(IDC_OD_DLG_IMAGE);
    text = place(IDC_OD_DLG_TEXT);
    HWND fourth = ::GetDlgItem(d.m_hWnd, IDNO);
    unusedHidden = !::IsWindowVisible(fourth) && !::IsWindowEnabled(fourth);
    d.EndDialog(IDOK);
  }};
  dialog.DoModal();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_TRUE(unusedHidden);
  EXPECT_EQ(image.TopLeft(), CPoint(10, 10));
  EXPECT_EQ(text.left, image.right + 10);
  // The row starts 10 pixels under whichever of icon and text reaches lower, so neither can
  // overlap the buttons.
  const int below = std::max(image.bottom, text.bottom) + 10;
  for (size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i].top, below) << i;
    if (i > 0) {
      EXPECT_EQ(buttons[i].left, buttons[i - 1].right + 10) << i;
    }
  }
  // Centred: as much room on the left of the row as on its right (within the odd pixel).
  EXPECT_LE(std::abs(buttons.front().left - (client.right - buttons.back().right)), 1);
}

TEST_F(ODMsgDlgTest, WithoutATemplateTheErrorIsShownAndNothingRuns) {
  // Starting the theme still succeeds with dialog number 0; the error comes only when a dialog is
  // to be shown.
  Start("", 0);
  ExpectResourceError();
}

TEST_F(ODMsgDlgTest, ATemplateWithoutAControlTheThemeNamesIsTheSameErrorAndIsLogged) {
  struct Case {
    int textId;
    std::string logged;
  } cases[] = {
      {1999, "ODMsgDlg: the dialog template has no control TextID=1999\r\n"},
      {IDOK, "ODMsgDlg: the theme names control 1 for both TextID and Btn1ID\r\n"},  // found by the fuzz target
  };
  for (const Case& c : cases) {
    // No control of the template has the id 1999, while IDOK is 1, the id the first button already
    // uses, so the second case is a clash rather than a missing control.
    Start("", IDD_OD_MESSAGE, c.textId);
    // Cleared after the theme has started, so that what is logged below comes from the attempt to
    // show the dialog.
    tarvo::process::ClearDebugStrings();
    ExpectResourceError();
    const auto logged = tarvo::process::DebugStrings();
    // An empty log must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(logged.empty()) << c.textId;
    EXPECT_EQ(logged.back(), c.logged);
  }
}

}  // namespace
