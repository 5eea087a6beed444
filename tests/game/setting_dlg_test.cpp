// The settings dialog driven by clicks: the rule controls enabled only before the first move on
// the own turn, the controls that follow the music check and the background kind, the colour and
// folder choosers, the seconds refused outside 20 to 3600, and what OK gives the document, the
// sound player, the turning button and the registry.
#include "dialog_env.h"
#include "jump_doc.h"
#include "registry_values.h"
#include "setting_dlg.h"
#include "sound_player.h"
#include "win_commdlg.h"

using namespace tarvo::test;

namespace {

// Shared ground for the tests: a fresh document with music off, sound on, clockwise play and a
// picture background, plus the button whose caption follows the direction of play. Scripted steps
// act on the dialog while DoModal runs, and the checks after it read the document, the dialog's
// members and the globals.
class SettingsDialog : public GameDialogTest {
 protected:
  void SetUp() override {
    GameDialogTest::SetUp();
    // Scripted answers and the list of shown choosers are kept outside the fixture, so they are
    // cleared before a test counts them.
    tarvo::user::ResetCommonDialogs();
    doc = std::make_unique<CJumpDoc>();
    doc->m_bMusicOn = 0;
    doc->m_bSoundOn = 1;
    doc->m_bClockWise = 1;
    doc->m_bBmpBackground = 1;
    doc->m_crBackColor = RGB(0, 0x80, 0x80);
    doc->m_strMidiFile = "/music/old.mid";
    // The caption offers the direction not in force: the document plays clockwise, so the button
    // offers counter-clockwise. A popup style lets it exist without a parent window.
    ASSERT_TRUE(button.CreateEx(0, "BUTTON", "变成逆时针走棋", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr));
  }
  void TearDown() override {
    // The window and the document go before the base fixture ends, in the reverse order of SetUp.
    button.DestroyWindow();
    doc.reset();
    GameDialogTest::TearDown();
  }
  using Dialog = Scripted<CSettingDlg>;
  static bool Enabled(Dialog& d, int id) { return ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, id)) != FALSE; }
  static std::string Text(Dialog& d, int id) {
    // The buffer starts empty, so a read that writes nothing gives an empty string.
    char text[MAX_PATH] = "";
    ::GetDlgItemTextA(d.m_hWnd, id, text, sizeof text);
    return text;
  }
  // Clicks into an edit, clears it with the backspace key and types digits.
  static void TypeDigits(Dialog& d, int id, const std::string& digits) {
    // The click gives the edit the focus that the key presses need.
    ClickItem(d.m_hWnd, id);
    PressKey(VK_END);
    // Eight backspaces from the end clear at most eight characters, enough for the seconds typed
    // here.
    for (int i = 0; i < 8; ++i) PressKey(VK_BACK);
    // The characters '0' to '9' have the same values as their virtual key codes, so a digit can be
    // passed as a key. This does not hold for lower-case letters or signs.
    for (char c : digits) PressKey(c);
  }
  static std::string RegistryText(LPCSTR name) {
    char text[MAX_PATH] = "";
    // One byte less than the buffer is offered, so the last zero stays and the text is ended even
    // when the value fills the space.
    ReadTWRegistryValueEx("Game\\Tarvo\\Settings", name, reinterpret_cast<BYTE*>(text), sizeof text - 1, 0);
    return text;
  }

  // Held by pointer so that TearDown chooses when the document dies. A plain member would outlive
  // the base fixture's TearDown.
  std::unique_ptr<CJumpDoc> doc;
  CWnd button;
};

}  // namespace

// The first row has every condition met and each later row changes one fact of it, so a failing
// row points to a single condition.
TEST_F(SettingsDialog, RuleControlsOnlyBeforeTheFirstMoveOnTheOwnTurn) {
  struct Case {
    SettingsGameFacts facts;
    bool rules, hintWin;
  } cases[] = {
      {{true, kTablePlaying, true, true}, true, true},
      {{false, kTablePlaying, true, true}, false, true},   // a move was made
      {{true, kTablePlaying, true, false}, false, true},   // another seat's turn
      {{true, kTablePlaying, false, true}, false, true},   // not in play
      {{true, kTableWatching, true, true}, false, false},   // watching
  };
  for (const Case& c : cases) {
    Dialog d(doc.get(), c.facts, &button);
    d.steps = {[&](Dialog& d) {
      for (int id : {IDC_SETTINGS_RULE_A, IDC_SETTINGS_RULE_B, IDC_SETTINGS_SECONDS})
        EXPECT_EQ(Enabled(d, id), c.rules) << id << " state " << c.facts.tableState;
      // The win hint depends on the table state alone: of the five rows, only the watching one
      // disables it.
      EXPECT_EQ(Enabled(d, IDC_SETTINGS_HINT_WIN), c.hintWin);
      EXPECT_TRUE(Enabled(d, IDC_SETTINGS_GREEN));
      // The step has to close the dialog itself, as DoModal returns only then.
      ClickItem(d.m_hWnd, IDCANCEL);
    }};
    EXPECT_EQ(d.DoModal(), IDCANCEL);
  }
}

TEST_F(SettingsDialog, TheMusicCheckAndTheBackgroundKindEnableTheirControls) {
  Dialog d(doc.get(), {}, &button);
  // Each check stands in a step after the click it depends on, so the click has been handled by
  // the time the controls are read.
  d.steps = {
      [&](Dialog& d) {
        EXPECT_FALSE(Enabled(d, IDC_SETTINGS_MUSIC_FILE));  // music off
        EXPECT_FALSE(Enabled(d, IDC_SETTINGS_MUSIC_BROWSE));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_SETTINGS_BACK_PICTURE), BST_CHECKED);
        EXPECT_FALSE(Enabled(d, IDC_SETTINGS_COLOUR_BUTTON));
        EXPECT_TRUE(Enabled(d, IDC_SETTINGS_PICTURE_BROWSE));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_SETTINGS_CLOCKWISE), BST_CHECKED);
        // The default facts set no seconds explicitly, and the edit shows 30.
        EXPECT_EQ(Text(d, IDC_SETTINGS_SECONDS), "30");
        ClickItem(d.m_hWnd, IDC_SETTINGS_MUSIC);
      },
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDC_SETTINGS_BACK_COLOUR); },
      [&](Dialog& d) {
        EXPECT_TRUE(Enabled(d, IDC_SETTINGS_MUSIC_FILE));
        EXPECT_TRUE(Enabled(d, IDC_SETTINGS_MUSIC_BROWSE));
        EXPECT_TRUE(Enabled(d, IDC_SETTINGS_COLOUR_BUTTON));
        EXPECT_FALSE(Enabled(d, IDC_SETTINGS_PICTURE_FILE));
        EXPECT_FALSE(Enabled(d, IDC_SETTINGS_PICTURE_BROWSE));
        ClickItem(d.m_hWnd, IDC_SETTINGS_BACK_PICTURE);
      },
      [&](Dialog& d) {
        EXPECT_FALSE(Enabled(d, IDC_SETTINGS_COLOUR_BUTTON));
        EXPECT_TRUE(Enabled(d, IDC_SETTINGS_PICTURE_FILE));
        EXPECT_TRUE(Enabled(d, IDC_SETTINGS_PICTURE_BROWSE));  // back after the colour took it
        ClickItem(d.m_hWnd, IDCANCEL);
      },
  };
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  // The music box was still ticked at the cancel, so zero shows that the tick never reached the
  // document.
  EXPECT_EQ(doc->m_bMusicOn, 0u);  // cancelled: nothing taken
  EXPECT_EQ(doc->m_bBmpBackground, 1u);
}

TEST_F(SettingsDialog, OkGivesTheDocumentItsValuesAndWritesTheFoldersAtOnce) {
  // The chooser is expected to ask for an existing file, so a real one is written. It holds just
  // the four letters that open a MIDI file.
  const std::string music = WriteFile(MakeTempDir("music") + "/new.mid", "MThd");
  const std::string shots = MakeTempDir("shots");
  std::string musicAsChosen = music;  // the file dialog gives the platform's form of the path
  // For example, "/tmp/new.mid" becomes "\tmp\new.mid". The folder chooser's answer is compared
  // below without this change.
  for (char& c : musicAsChosen) c = c == '/' ? '\\' : c;
  Dialog d(doc.get(), {}, &button);
  d.steps = {
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDC_SETTINGS_SOUND); },
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDC_SETTINGS_MUSIC); },
      [&](Dialog& d) {
        // The answer is queued before the click, because the chooser opens and takes it while the
        // click is being handled.
        tarvo::user::ScriptCommonDialogAnswer(music);
        ClickItem(d.m_hWnd, IDC_SETTINGS_MUSIC_BROWSE);
      },
      [&](Dialog& d) {
        EXPECT_EQ(Text(d, IDC_SETTINGS_MUSIC_FILE), musicAsChosen);
        ClickItem(d.m_hWnd, IDC_SETTINGS_COUNTER_CLOCKWISE);
      },
      [&](Dialog& d) {
        tarvo::user::ScriptCommonDialogAnswer(shots);
        ClickItem(d.m_hWnd, IDC_SETTINGS_SHOT_BROWSE);
      },
      [&](Dialog& d) {
        EXPECT_EQ(Text(d, IDC_SETTINGS_SHOT_FOLDER), shots);
        ClickItem(d.m_hWnd, IDC_SETTINGS_AUTO_SAVE);
      },
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDOK); },
  };
  // The player is a global that other tests may have left off, so it is switched on first. The
  // FALSE expected below then comes from OK.
  g_soundPlayer.m_bEnabled = TRUE;
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(doc->m_bSoundOn, 0u);
  EXPECT_FALSE(g_soundPlayer.m_bEnabled);
  EXPECT_EQ(doc->m_bMusicOn, 1u);
  EXPECT_EQ(std::string(doc->m_strMidiFile), musicAsChosen);
  EXPECT_EQ(doc->m_bAutoSave, 1u);
  EXPECT_EQ(doc->m_bClockWise, 0u);
  EXPECT_TRUE(d.m_bChanged);
  char caption[64] = "";
  ::GetWindowTextA(button.m_hWnd, caption, sizeof caption);
  // Play is now counter-clockwise, so the button offers clockwise, the reverse of its caption in
  // SetUp.
  EXPECT_STREQ(caption, "变成顺时针走棋");
  EXPECT_EQ(std::string(doc->m_strScrnShotPath), shots);
  EXPECT_EQ(RegistryText("ScrnShotPath"), shots);  // while the document still lives
  // The choosers are listed in the order they were opened: the music file first, then the
  // screenshot folder.
  const auto shown = tarvo::user::ShownCommonDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].filter, "Midi files(*.mid/*.rmi)|*.mid; *.rmi");
  // The mask ignores other flags and requires both of these to be set.
  EXPECT_EQ(shown[0].flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST), OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
  EXPECT_EQ(shown[1].title, "请选择截图保存目录:");
}

TEST_F(SettingsDialog, TheColourBackgroundAndItsSwatch) {
  Dialog d(doc.get(), {}, &button);
  // The pixels are kept outside the steps because the swatch no longer exists once DoModal has
  // returned.
  COLORREF inside = 0, edge = 0;
  d.steps = {
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDC_SETTINGS_BACK_COLOUR); },
      [&](Dialog& d) {
        tarvo::user::ScriptCommonDialogAnswer("#102030");
        ClickItem(d.m_hWnd, IDC_SETTINGS_COLOUR_BUTTON);
      },
      [&](Dialog& d) {
        // Any pending paint is carried out now, otherwise the pixels could still show the swatch
        // before the new colour.
        d.UpdateWindow();
        HWND swatch = ::GetDlgItem(d.m_hWnd, IDC_SETTINGS_COLOUR_SWATCH);
        RECT r;
        ::GetClientRect(swatch, &r);
        HDC dc = ::GetDC(swatch);
        inside = ::GetPixel(dc, r.right / 2, r.bottom / 2);
        edge = ::GetPixel(dc, 1, 1);  // the two pixels around the colour keep the control's own
        ::ReleaseDC(swatch, dc);
        SaveShot("settings");
        ClickItem(d.m_hWnd, IDOK);
      },
  };
  EXPECT_EQ(d.DoModal(), IDOK);
  // The scripted "#102030" reads as red 0x10, green 0x20, blue 0x30.
  EXPECT_EQ(inside, RGB(0x10, 0x20, 0x30));
  EXPECT_NE(edge, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(doc->m_bBmpBackground, 0u);
  EXPECT_EQ(doc->m_crBackColor, RGB(0x10, 0x20, 0x30));
  EXPECT_TRUE(d.m_bChanged);
  EXPECT_EQ(doc->m_bClockWise, 1u);
  EXPECT_EQ(RegistryText("ScrnShotPath"), "");  // written empty, as it stood
}

TEST_F(SettingsDialog, SecondsOutsideTheirRangeAreRefused) {
  Dialog d(doc.get(), {true, kTablePlaying, true, true}, &button);
  std::vector<std::string> texts;
  d.steps = {
      [&](Dialog& d) {
        // 19 is one below the lowest value taken and 3601 one above the highest, while 3600 itself
        // passes.
        TypeDigits(d, IDC_SETTINGS_SECONDS, "19");
        ClickItem(d.m_hWnd, IDC_SETTINGS_RULE_A);
      },
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDOK); },
      [&](Dialog& d) {
        // Copied here to hold the boxes shown so far: one after 19. The list goes on growing and
        // has two after 3601.
        texts = BoxTexts();  // refused: still open
        EXPECT_EQ(Text(d, IDC_SETTINGS_SECONDS), "19");
        TypeDigits(d, IDC_SETTINGS_SECONDS, "3601");
      },
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDOK); },
      [&](Dialog& d) { TypeDigits(d, IDC_SETTINGS_SECONDS, "3600"); },
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDOK); },
  };
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(d.m_nSeconds, 3600);
  EXPECT_EQ(d.m_bRuleA, 1);
  EXPECT_EQ(doc->m_dwMoveSeconds, 30u);  // the rule values are only read by the caller
  // Rule A was ticked and the seconds went from 30 to 3600, so there is something to propose to
  // the table.
  EXPECT_TRUE(ApplySettings(*doc, d, InstallDir().c_str()).proposeRules);
}

// With a move already made the seconds edit is disabled, so the player could not correct a value
// out of range. OK therefore has to accept 10 or 5000 unchanged instead of refusing.
TEST_F(SettingsDialog, TheTablesSecondsOutsideTheRangeDoNotHoldOtherChanges) {
  for (int seconds : {10, 5000}) {
    SCOPED_TRACE(seconds);
    Dialog d(doc.get(), {false, kTablePlaying, true, true, 0, 0, seconds}, &button);
    d.steps = {
        [&](Dialog& d) { ClickItem(d.m_hWnd, IDC_SETTINGS_SOUND); },
        [&](Dialog& d) { ClickItem(d.m_hWnd, IDOK); },
    };
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(d.m_nSeconds, seconds);
    EXPECT_FALSE(doc->m_bSoundOn);  // the other change was taken
    EXPECT_FALSE(ApplySettings(*doc, d, InstallDir().c_str()).proposeRules);
    // Both passes share the document, and the click toggles the box. Without this the second pass
    // would turn the sound on.
    doc->m_bSoundOn = 1;
  }
}

// What the board view's settings command does with the dialog's answer.
TEST_F(SettingsDialog, AfterOkMusicBackgroundAndTheRuleProposalFollow) {
  const std::string install = InstallDir();
  const std::string music = WriteFile(MakeTempDir("tunes") + "/song.mid", "MThd");
  // Music left playing by an earlier test would make the check after the first ApplySettings
  // meaningless.
  g_soundPlayer.StopMusic();
  SettingsGameFacts game;
  game.ruleA = 1;
  game.secondsPerMove = 60;
  // This dialog is never shown. Its members are set by hand to stand for what a player would have
  // chosen.
  CSettingDlg dialog(doc.get(), game);
  EXPECT_EQ(dialog.m_bRuleA, 1);  // the rules the game runs by
  EXPECT_EQ(dialog.m_nSeconds, 60);
  doc->m_strMidiFile = music.c_str();
  doc->m_bMusicOn = 1;
  doc->m_strBackgroundFile = "/nowhere/picture.bmp";  // missing: the install folder's picture
  SettingsOutcome out = ApplySettings(*doc, dialog, install.c_str());
  EXPECT_TRUE(g_soundPlayer.m_bMusicPlaying);
  EXPECT_EQ(doc->m_bBmpBackground, 1u);
  EXPECT_FALSE(out.redraw);
  EXPECT_FALSE(out.proposeRules);  // nothing of the rules changed

  doc->m_bMusicOn = 0;
  dialog.m_bChanged = TRUE;
  // 45 differs from the game's 60 and rule B is newly set, while rule A keeps the game's 1. The
  // proposal carries all three values, not just the changed ones.
  dialog.m_nSeconds = 45;
  dialog.m_bRuleB = 1;
  // The folder "none" under the install folder takes away the fallback picture that the first call
  // found.
  out = ApplySettings(*doc, dialog, (install + "/none").c_str());
  EXPECT_FALSE(g_soundPlayer.m_bMusicPlaying);
  EXPECT_EQ(doc->m_bBmpBackground, 0u);  // no picture anywhere: the colour
  EXPECT_TRUE(out.redraw);
  EXPECT_TRUE(out.proposeRules);
  EXPECT_EQ(out.ruleA, 1u);
  EXPECT_EQ(out.ruleB, 1u);
  EXPECT_EQ(out.seconds, 45);

  game.tableState = kTableWatching;  // a watcher changes its own settings only
  CSettingDlg watching(doc.get(), game);
  // The same change from 60 to 45 led to a proposal for a player above, so the table state alone
  // makes the difference here.
  watching.m_nSeconds = 45;
  EXPECT_FALSE(ApplySettings(*doc, watching, install.c_str()).proposeRules);
  doc->m_bMusicOn = 1;
  doc->m_strMidiFile = "/nowhere/song.mid";
  ApplySettings(*doc, watching, install.c_str());
  EXPECT_FALSE(g_soundPlayer.m_bMusicPlaying);  // no file: no music
}
