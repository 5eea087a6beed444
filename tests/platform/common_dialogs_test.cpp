// The common dialogs answered by script: file names with the platform's checks and offsets,
// colours, and the folder browser with its callback; and answered by a person in our own dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "test_env.h"
#include "user_events.h"
#include "windows.h"

namespace {

using tarvo::user::CommonDialog;
using tarvo::user::ScriptCommonDialogAnswer;
using tarvo::user::ShownCommonDialogs;

// Each test gets its own folder with one real file in it, held as the Windows-style names the
// dialogs deal in. The dialog state is reset on both sides, so neither an unused answer nor the
// log of shown dialogs reaches the next test.
struct CommonDialogs : testing::Test {
  std::string folder;
  std::string file;
  void SetUp() override {
    tarvo::user::ResetCommonDialogs();
    std::string host = tarvo::test::MakeTempDir("commdlg");
    tarvo::test::WriteFile(host + "/song.mid", "MThd");
    folder = tarvo::path::FromHost(host);
    file = folder + "\\song.mid";
  }
  void TearDown() override { tarvo::user::ResetCommonDialogs(); }
  // The struct only points at the caller's buffer, which must outlive the dialog call; the filter
  // is a literal, so it stays valid. The filter is a run of NUL-ended strings closed by an empty
  // one, hence the explicit NULs. Fields left at zero (title, starting folder, default extension)
  // are filled in by the tests that need them.
  OPENFILENAMEA Open(char* buffer, DWORD size, DWORD flags) {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "Midi files(*.mid/*.rmi)\0*.mid; *.rmi\0\0";
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = size;
    ofn.Flags = flags;
    return ofn;
  }
};

TEST_F(CommonDialogs, AnOpenedFileComesBackWithItsNameAndExtensionOffsets) {
  char path[MAX_PATH] = "start.mid";
  char title[MAX_PATH] = {};
  OPENFILENAMEA ofn = Open(path, sizeof path, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  // The answer has to be queued before the call, because the dialog is modal and returns only once
  // it is answered.
  ScriptCommonDialogAnswer(file);
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(std::string(path), file);
  // The offsets are indexes into the returned buffer, so adding them to it yields the tail of the
  // path: the name after the last backslash, and the extension after its dot.
  EXPECT_STREQ(path + ofn.nFileOffset, "song.mid");
  EXPECT_STREQ(path + ofn.nFileExtension, "mid");
  EXPECT_STREQ(title, "song.mid");
  auto shown = ShownCommonDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, CommonDialog::Open);
  EXPECT_EQ(shown[0].initial, "start.mid");
  // The log joins the filter's strings with a bar in place of the NUL between them and drops the
  // closing empty string.
  EXPECT_EQ(shown[0].filter, "Midi files(*.mid/*.rmi)|*.mid; *.rmi");
}

TEST_F(CommonDialogs, WhatCannotBeChosenIsRefusedAndAShortBufferIsMeasured) {
  char path[MAX_PATH] = "";
  OPENFILENAMEA ofn = Open(path, sizeof path, OFN_FILEMUSTEXIST);
  ScriptCommonDialogAnswer(folder + "\\missing.mid");
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // as if cancelled
  EXPECT_FALSE(GetOpenFileNameA(&ofn));   // nothing scripted: cancelled
  // Eight bytes cannot hold any answer here: "\song.mid" alone is nine characters before the
  // folder and the terminator.
  char small[8] = "";
  OPENFILENAMEA tight = Open(small, sizeof small, 0);
  ScriptCommonDialogAnswer(file);
  EXPECT_FALSE(GetOpenFileNameA(&tight));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // When the buffer is too small its first two bytes receive the needed size instead of text. The
  // size counts the terminator, hence one more than the path's length. It is copied out because a
  // char array need not be aligned for a WORD.
  WORD need;
  std::memcpy(&need, small, sizeof need);
  EXPECT_EQ(need, file.size() + 1);
  // Saving adds the default extension to a name without one.
  OPENFILENAMEA save = Open(path, sizeof path, OFN_OVERWRITEPROMPT);
  save.lpstrDefExt = "kxs";
  ScriptCommonDialogAnswer(folder + "\\layout");
  ASSERT_TRUE(GetSaveFileNameA(&save));
  EXPECT_EQ(std::string(path), folder + "\\layout.kxs");
}

TEST_F(CommonDialogs, ForwardSlashesComeBackAsBackslashesWithTheNameFound) {
  std::string slashed = folder;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  struct Case {
    const char* what;
    std::string typed;
    // Null leaves the typed path to stand alone. In the second case the typed name has no folder,
    // so the full path can only come from joining it to this one.
    const char* initialDir;
  } cases[] = {
      {"a full path", slashed + "/song.mid", nullptr},
      {"a name in a starting folder given with slashes", "song.mid", slashed.c_str()},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that no case starts with the path the case before it returned.
    char path[MAX_PATH] = "", title[MAX_PATH] = "";
    OPENFILENAMEA ofn = Open(path, sizeof path, OFN_FILEMUSTEXIST);
    ofn.lpstrInitialDir = c.initialDir;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ScriptCommonDialogAnswer(c.typed);
    ASSERT_TRUE(GetOpenFileNameA(&ofn)) << c.what;
    EXPECT_EQ(std::string(path), file) << c.what;
    EXPECT_STREQ(path + ofn.nFileOffset, "song.mid") << c.what;
    EXPECT_STREQ(title, "song.mid") << c.what;
  }
}

TEST_F(CommonDialogs, AColourStartsFromTheCurrentOneAndTakesTheAnswer) {
  COLORREF custom[16] = {};
  CHOOSECOLORA cc{sizeof cc, nullptr, nullptr, RGB(1, 2, 3), custom, CC_RGBINIT | CC_FULLOPEN, 0, nullptr, nullptr};
  ScriptCommonDialogAnswer("#FF8000");
  ASSERT_TRUE(ChooseColorA(&cc));
  // A COLORREF keeps red in its lowest byte, so this value is 0x0080FF, while the text form puts
  // red first: #FF8000.
  EXPECT_EQ(cc.rgbResult, RGB(255, 128, 0));
  EXPECT_EQ(ShownCommonDialogs().back().initial, "#010203");
  // An empty optional scripts a cancel, which must leave the colour of the previous answer in
  // place.
  ScriptCommonDialogAnswer(std::nullopt);
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 128, 0));
}

TEST_F(CommonDialogs, TheFolderBrowserCallsBackAndReturnsTheFolder) {
  char name[MAX_PATH] = {};
  BROWSEINFOA info{nullptr, nullptr, name, "请选择截图保存目录:", BIF_RETURNONLYFSDIRS,
                   [](HWND window, UINT message, LPARAM, LPARAM data) -> int {
                     // BFFM_INITIALIZED arrives once the dialog exists, so a selection can be set
                     // then. TRUE says that the last argument is a path string and not an item
                     // list; the string is the lParam given in the struct, handed back as the
                     // callback's data.
                     if (message == BFFM_INITIALIZED) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
                     return 0;
                   },
                   reinterpret_cast<LPARAM>("C:\\start"), 0};
  ScriptCommonDialogAnswer(folder);
  // The caller owns the returned list and must free it with the task allocator.
  LPITEMIDLIST list = SHBrowseForFolderA(&info);
  ASSERT_NE(list, nullptr);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListA(list, path));
  EXPECT_EQ(std::string(path), folder);
  // The display name is the last part of the path only, without its parents.
  EXPECT_EQ(std::string(name), folder.substr(folder.find_last_of('\\') + 1));
  CoTaskMemFree(list);
  auto shown = ShownCommonDialogs().back();
  EXPECT_EQ(shown.kind, CommonDialog::Folder);
  EXPECT_EQ(shown.title, "请选择截图保存目录:");
  EXPECT_EQ(shown.initial, "C:\\start");  // what the callback selected
  ScriptCommonDialogAnswer(folder + "\\no such folder");
  EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
}

// A person at the display answers in our own dialog: each step notes what the dialog shows
// ("caption|line"), may type a new text into its line, and presses a key; with no steps left the
// person presses Escape, so a dialog that wrongly stays open fails the test instead of hanging
// it. The message boxes the dialog shows take scripted answers.
struct PersonAnswers : CommonDialogs {
  // Without a text the line keeps what it holds, so the key acts on the text left by the step
  // before.
  struct Step {
    std::optional<std::string> type;
    int key;
  };
  static constexpr int kLine = 0x480;
  // The timer callback is a plain function pointer and cannot capture the fixture, so the steps
  // and the notes live in statics. They outlast a test, which is why Script refills one and clears
  // the other.
  static std::deque<Step>& Steps() {
    static std::deque<Step> steps;
    return steps;
  }
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }
  void SetUp() override {
    CommonDialogs::SetUp();
    tarvo::user::ResetMessageBoxes();
    tarvo::user::SetPersonPresent(true);
  }
  // The timer goes first, so that no late tick presses Escape in a window of another test.
  void TearDown() override {
    KillTimer(nullptr, timer_);
    tarvo::user::SetPersonPresent(false);
    tarvo::user::ResetMessageBoxes();
    CommonDialogs::TearDown();
  }
  // Call this before opening the dialog: the ticks are delivered by the dialog's own message loop,
  // one step per tick, while the test itself is blocked in the call.
  void Script(std::vector<Step> steps) {
    Steps().assign(steps.begin(), steps.end());
    Seen().clear();
    // A timer left from an earlier script would take steps from the same queue and double the
    // pace.
    KillTimer(nullptr, timer_);
    timer_ = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
      Step step{std::nullopt, VK_ESCAPE};
      if (!Steps().empty()) {
        step = Steps().front();
        Steps().pop_front();
      }
      HWND dialog = GetActiveWindow();
      char caption[64] = "", line[MAX_PATH] = "";
      GetWindowTextA(dialog, caption, sizeof caption);
      GetDlgItemTextA(dialog, kLine, line, sizeof line);
      // The note is taken before typing, so it shows what the previous step left. With the steps
      // "missing.mid" and then the real file, the notes hold the starting text and "missing.mid",
      // but not the real file.
      Seen().push_back(std::string(caption) + "|" + line);
      if (step.type) SetDlgItemTextA(dialog, kLine, step.type->c_str());
      tarvo::user::InjectKey(step.key, true);
      tarvo::user::InjectKey(step.key, false);
    });
  }
  UINT_PTR timer_ = 0;
  // A box that was not shown yields false, so the expectation fails instead of reading past the
  // list.
  static bool BoxSaid(size_t index, const char* words) {
    auto boxes = tarvo::user::ShownMessageBoxes();
    return index < boxes.size() && boxes[index].text.find(words) != std::string::npos;
  }
};

TEST_F(PersonAnswers, OpeningTellsWhyAMissingFileIsRefusedAndTakesAnExistingOne) {
  char path[MAX_PATH] = "start.mid";
  OPENFILENAMEA ofn = Open(path, sizeof path, OFN_FILEMUSTEXIST);
  tarvo::user::ScriptMessageBoxAnswer(IDOK);
  Script({{folder + "\\missing.mid", VK_RETURN}, {file, VK_RETURN}});
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(std::string(path), file);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"打开|start.mid", "打开|" + folder + "\\missing.mid"}));
  EXPECT_TRUE(BoxSaid(0, "找不到文件"));
  EXPECT_EQ(ShownCommonDialogs().back().answer, file);
}

TEST_F(PersonAnswers, SavingOverAFileAsksFirstAndEscapeCancels) {
  char path[MAX_PATH] = "";
  OPENFILENAMEA ofn = Open(path, sizeof path, OFN_OVERWRITEPROMPT);
  ofn.lpstrTitle = "保存布局";
  // The answers are taken in order: No returns to the dialog with the text kept, and the second
  // step's bare Enter asks again and gets Yes.
  tarvo::user::ScriptMessageBoxAnswer(IDNO);
  tarvo::user::ScriptMessageBoxAnswer(IDYES);
  Script({{file, VK_RETURN}, {std::nullopt, VK_RETURN}});
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(std::string(path), file);
  EXPECT_EQ(Seen().back(), "保存布局|" + file);  // No kept the dialog open
  EXPECT_TRUE(BoxSaid(0, "已存在") && BoxSaid(1, "已存在"));

  // The typed text must be dropped on Escape: the buffer still holds the path that the first save
  // returned.
  Script({{folder + "\\other.kxs", VK_ESCAPE}});
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(std::string(path), file);
}

TEST_F(PersonAnswers, ATypedNameLiesInTheStartingFolderWithTheDefaultExtension) {
  // The prompt appears only if the extension is added before the check for an existing file, since
  // no file named plain "layout" exists.
  tarvo::test::WriteFile(tarvo::path::ToHost(folder.c_str()) + "/layout.kxs", "layout");
  char path[MAX_PATH] = "";
  OPENFILENAMEA ofn = Open(path, sizeof path, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
  ofn.lpstrInitialDir = folder.c_str();
  ofn.lpstrDefExt = "kxs";
  tarvo::user::ScriptMessageBoxAnswer(IDYES);
  Script({{"layout", VK_RETURN}});
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(std::string(path), folder + "\\layout.kxs");
  EXPECT_STREQ(path + ofn.nFileOffset, "layout.kxs");
  EXPECT_TRUE(BoxSaid(0, "layout.kxs 已存在"));  // the file it names, not the bare name
}

TEST_F(PersonAnswers, AStartingTextLongerThanAPathShowsCutToThePathLimit) {
  // The separator, the letters and the extension make 305 characters, past MAX_PATH (260) whatever
  // the folder. The 512-byte buffer then leaves 207 for the folder and the terminator.
  std::string name = folder + "\\" + std::string(300, 'n') + ".mid";
  std::vector<char> path(name.begin(), name.end());
  path.resize(512, '\0');
  OPENFILENAMEA ofn = Open(path.data(), static_cast<DWORD>(path.size()), 0);
  static int shownLength;
  shownLength = -1;
  // Script is not used here because it reads the line into a MAX_PATH buffer, which would itself
  // cut a longer text and hide the difference. Only the first tick measures; later ones just press
  // Escape again.
  UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    if (shownLength < 0) shownLength = GetWindowTextLengthA(GetDlgItem(GetActiveWindow(), kLine));
    tarvo::user::InjectKey(VK_ESCAPE, true);
    tarvo::user::InjectKey(VK_ESCAPE, false);
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  KillTimer(nullptr, timer);
  EXPECT_EQ(shownLength, MAX_PATH - 1);  // what the person sees is what confirming returns
}

TEST_F(PersonAnswers, AColourIsTypedAsRrggbb) {
  COLORREF custom[16] = {};
  CHOOSECOLORA cc{sizeof cc, nullptr, nullptr, RGB(1, 2, 3), custom, CC_RGBINIT, 0, nullptr, nullptr};
  tarvo::user::ScriptMessageBoxAnswer(IDOK);
  // "blue" is refused with a box, which takes the scripted OK, and the second step then corrects
  // the line that still shows it.
  Script({{"blue", VK_RETURN}, {"#12AB34", VK_RETURN}});
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(0x12, 0xAB, 0x34));
  EXPECT_EQ(Seen(), (std::vector<std::string>{"颜色|#010203", "颜色|blue"}));
  EXPECT_TRUE(BoxSaid(0, "#RRGGBB"));
}

TEST_F(PersonAnswers, TheFolderBrowserStartsFromTheCallbacksSelection) {
  // The display name buffer is null this time, so the browser has to manage without one.
  BROWSEINFOA info{nullptr, nullptr, nullptr, "请选择截图保存目录:", BIF_RETURNONLYFSDIRS,
                   [](HWND window, UINT message, LPARAM, LPARAM data) -> int {
                     if (message == BFFM_INITIALIZED) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
                     return 0;
                   },
                   reinterpret_cast<LPARAM>("C:\\start"), 0};
  tarvo::user::ScriptMessageBoxAnswer(IDOK);
  Script({{std::nullopt, VK_RETURN}, {folder, VK_RETURN}});
  LPITEMIDLIST list = SHBrowseForFolderA(&info);
  ASSERT_NE(list, nullptr);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListA(list, path));
  EXPECT_EQ(std::string(path), folder);
  ILFree(list);
  EXPECT_EQ(Seen().front(), "浏览文件夹|C:\\start");  // a folder that is not there: refused
  EXPECT_TRUE(BoxSaid(0, "文件夹不存在"));
}

}  // namespace
