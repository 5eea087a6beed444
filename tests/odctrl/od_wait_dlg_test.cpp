// The wait dialog: what it shows for a text, a button caption and an interval, its progress bar
// wrapping or bouncing on the virtual clock, and its button's message 1177 to the window told.
#include "od_wait_dlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "od_dialog_theme.h"
#include "od_theme_ids.h"
#include "scripted_dialog.h"
#include "win_process.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;

// A window that counts the cancel messages it is told.
class Owner : public CWnd {
 public:
  int told = 0;

 protected:
  // Counts the message and still passes it on, so the base class handles it like any other.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CODWaitDlg::kCancelledMessage) ++told;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ODWaitDlgTest : public testing::Test {
 protected:
  // SetUp has already started the theme in mode 0, so ODExit ends that run before a test starts
  // another with its own mode or progress control id. A dialog has to be made after this call to
  // see the new settings.
  void Start(const std::string& mode, int progressId = IDC_OD_DLG_PROGRESS) {
    ODExit();
    const std::string section = "[ODWaitDlg]\nImageID=1960\nTextID=1961\nDialogID=1951\nBtnID=2\nProgressID=" +
                                std::to_string(progressId) + "\nImage=0,230,-1,2,1,2,50\nMode=" + mode +
                                "\n";  // two frames, 50 ms each by the theme
    ASSERT_TRUE(theme_.Start(DialogSection() + section,
                             {{"wait", WaitTemplate()}, {"p230", Bmp(40, 20, [](int x, int) { return x < 20 ? kRed : kGreen; })}},
                             "Dialog1951=wait\nTWImage230=p230\n"));
  }
  void SetUp() override {
    Start("0");
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  }
  // The dialog's window goes before the window that owns it. Tests that make their own dialogs
  // leave dialog_ null, and others have already destroyed its window, hence both checks. The last
  // Pump drains what the destruction left in the queue.
  void TearDown() override {
    if (dialog_ && dialog_->GetSafeHwnd()) dialog_->DestroyWindow();
    owner_.DestroyWindow();
    Pump();
  }
  // The fixture keeps both the template's bytes and the dialog. A second call replaces the
  // previous dialog object, so a test that loops destroys the old window first.
  CODWaitDlg& Make() {
    dialog_ = std::make_unique<CODWaitDlg>();
    template_.reset(ODLoadDialogTemplate(dialog_->GetDialogId()));
    EXPECT_NE(template_, nullptr);
    EXPECT_TRUE(dialog_->CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(template_.get()), &owner_));
    return *dialog_;
  }
  // IsWindowVisible also needs the parents to be visible, so every control reads as not shown
  // while the dialog is hidden. A control that does not exist gives a null handle and reads the
  // same way.
  static bool Shown(CWnd& dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
  DialogTheme theme_;
  Owner owner_;
  std::unique_ptr<BYTE[]> template_;
  std::unique_ptr<CODWaitDlg> dialog_;
};

TEST_F(ODWaitDlgTest, ShowIsIgnoredBeforeTheWindowAndLaysOutWhatItIsGiven) {
  CODWaitDlg early;
  early.Show("text", "Stop", 50, "title");  // no window yet: nothing happens
  early.Hide();

  CODWaitDlg& dialog = Make();
  // An empty caption leaves out the button and an interval of 0 leaves out the bar, as the checks
  // below show.
  dialog.Show("Loading the table", "", 0, "Please wait");
  Pump();
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_TRUE(Shown(dialog, IDC_OD_DLG_IMAGE));
  EXPECT_TRUE(Shown(dialog, IDC_OD_DLG_TEXT));
  EXPECT_FALSE(Shown(dialog, IDC_OD_DLG_PROGRESS));
  EXPECT_FALSE(Shown(dialog, IDCANCEL));
  char title[32];
  dialog.GetWindowText(title, sizeof title);
  EXPECT_STREQ(title, "Please wait");
  // The picture at (10, 10), the text 10 pixels right of it.
  CRect image, text;
  dialog.GetDlgItem(IDC_OD_DLG_IMAGE)->GetWindowRect(&image);
  dialog.GetDlgItem(IDC_OD_DLG_TEXT)->GetWindowRect(&text);
  dialog.ScreenToClient(&image);
  dialog.ScreenToClient(&text);
  EXPECT_EQ(image.TopLeft(), CPoint(10, 10));
  EXPECT_EQ(text.left, image.right + 10);

  // A null title keeps the old one, unlike an empty string, which would be a value of its own.
  dialog.Show(nullptr, "Stop", 20, nullptr);  // the text stays, a button and a bar come
  Pump();
  EXPECT_TRUE(Shown(dialog, IDC_OD_DLG_PROGRESS));
  EXPECT_TRUE(Shown(dialog, IDCANCEL));
  dialog.GetWindowText(title, sizeof title);
  EXPECT_STREQ(title, "Please wait");
  dialog.Hide();
  EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST_F(ODWaitDlgTest, ItsBarSaysWaitingAndItsPicturePlaysAtThreeHundredMillisecondsAFrame) {
  CODWaitDlg& dialog = Make();
  dialog.Show("Loading the table", "", 50, "Please wait");
  Pump();
  EXPECT_EQ(dialog.GetProgress().GetCaption(), "Waiting...");
  const CODImage& picture = dialog.GetImage().GetBkImage();
  // The theme's section asks for 50 ms a frame; the dialog's own delay wins over it.
  EXPECT_EQ(picture.GetFrameDelay(), 300);
  EXPECT_TRUE(picture.IsPlaying());
  // Each wait adds to the ones before, so the checks fall at 0, 299, 300, 599 and 600 ms: just
  // before and exactly on each change. With two frames, the second change returns to frame 0.
  const struct {
    int wait, frame;
  } steps[] = {{0, 0}, {299, 0}, {1, 1}, {299, 1}, {1, 0}};
  for (const auto& step : steps) {
    tarvo::clock::Advance(step.wait);
    Pump();
    EXPECT_EQ(picture.GetCurrentFrame(), step.frame) << "after " << step.wait;
  }
}

TEST_F(ODWaitDlgTest, TheCaptionFlagGivesACaptionBarOrABorderAlone) {
  struct Case {
    BOOL caption;
    int top;  // the client's top inside the window
  } cases[] = {{TRUE, kTitleHeight}, {FALSE, kFrameWidth}};
  for (const Case& c : cases) {
    CODWaitDlg dialog;
    dialog.m_bCaption = c.caption;
    std::unique_ptr<BYTE[]> made(ODLoadDialogTemplate(dialog.GetDialogId()));
    ASSERT_TRUE(dialog.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(made.get()), &owner_));
    dialog.Show("text", "", 0, "title");
    Pump();
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a plain non-zero test would also pass
    // for a border alone. Comparing the masked bits with the whole value tells the two apart.
    EXPECT_EQ((dialog.GetStyle() & WS_CAPTION) == WS_CAPTION, c.caption != FALSE) << c.caption;
    EXPECT_EQ((dialog.GetStyle() & WS_CAPTION) == WS_BORDER, c.caption == FALSE) << c.caption;
    CRect window, client;
    dialog.GetWindowRect(&window);
    dialog.GetClientRect(&client);
    dialog.ClientToScreen(&client);
    EXPECT_EQ(client.top - window.top, c.top) << c.caption;
    EXPECT_EQ(client.left - window.left, kFrameWidth) << c.caption;
    dialog.DestroyWindow();
  }
}

TEST_F(ODWaitDlgTest, TheProgressBarWrapsUpDownOrBouncesByItsMode) {
  struct Case {
    int mode;
    // Going up, step 100 reaches 100 and step 101 shows 1, not 0: the bar never rests on the
    // bottom after wrapping. Going down, step 100 reaches 0 and step 101 shows 99, so 100 is
    // passed over likewise.
    int at[4];  // the position after the first step, and after steps 100, 101 and 102
  } cases[] = {
      {0, {1, 100, 1, 2}},   // up, and from the top back to the bottom
      {1, {99, 0, 99, 98}},  // down, and from the bottom back to the top
      {2, {1, 100, 99, 98}}, // up, then back down from the top
  };
  for (const Case& c : cases) {
    Start(std::to_string(c.mode));
    CODWaitDlg& dialog = Make();
    dialog.Show("text", "", 10, "");
    std::vector<int> seen;
    for (int i = 0; i < 102; ++i) {
      // Advancing by exactly one interval and pumping each time gives one step per sample. Windows
      // merges pending timer messages, so one long advance could not be relied on for 102 steps.
      tarvo::clock::Advance(10);
      Pump();
      seen.push_back(dialog.GetProgress().GetPos());
    }
    EXPECT_EQ(seen[0], c.at[0]) << c.mode;
    EXPECT_EQ(seen[99], c.at[1]) << c.mode;
    EXPECT_EQ(seen[100], c.at[2]) << c.mode;
    EXPECT_EQ(seen[101], c.at[3]) << c.mode;
    // The four samples above cover only the turning points; the extremes show that no step in
    // between leaves 0 to 100.
    EXPECT_GE(*std::min_element(seen.begin(), seen.end()), 0) << c.mode;
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 100) << c.mode;
    dialog.DestroyWindow();
  }
}

TEST_F(ODWaitDlgTest, TheButtonCancelsTellsTheOwnerAndHides) {
  CODWaitDlg& dialog = Make();
  Owner other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // The same dialog is shown twice, first with no window to tell and then with one. The owner's
  // count staying at 1 after both passes proves that a window set here is told instead of the
  // parent, not as well as it.
  for (CWnd* told : {static_cast<CWnd*>(nullptr), static_cast<CWnd*>(&other)}) {
    dialog.m_pNotifyWnd = told;
    dialog.Show("text", "Stop", 0, "title");
    Pump();
    EXPECT_EQ(::GetFocus(), dialog.GetButton().m_hWnd);  // Enter or Space cancels at once
    ClickItem(dialog.m_hWnd, IDCANCEL);
    Pump();
    EXPECT_TRUE(dialog.m_bCancelled);
    EXPECT_FALSE(dialog.IsWindowVisible());
  }
  EXPECT_EQ(owner_.told, 1);  // without a window to tell, the parent
  EXPECT_EQ(other.told, 1);
  other.DestroyWindow();
}

TEST_F(ODWaitDlgTest, ATemplateWithoutAControlTheThemeNamesMakesNoWindowAndIsLogged) {
  // The theme names control 1999, which the template lacks. The template itself still loads, so
  // the failure comes from making the window.
  Start("0", 1999);
  // Drops anything logged while the theme started, so the strings read later belong to this
  // dialog.
  tarvo::process::ClearDebugStrings();
  CODWaitDlg dialog;
  std::unique_ptr<BYTE[]> made(ODLoadDialogTemplate(dialog.GetDialogId()));
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(dialog.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(made.get()), &owner_));
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  dialog.Show("text", "Stop", 50, "title");  // no window: nothing happens
  const auto logged = tarvo::process::DebugStrings();
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.back(), "ODWaitDlg: the dialog template has no control ProgressID=1999\r\n");
}

}  // namespace
