// The game application's services: faults posted once per code, the fault text, file types, the
// chat skin and the window screenshot on the fixed clock.
#include "game_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../framework/grid_pictures.h"
#include "jump_doc.h"
#include "picture_loader.h"
#include "win_files.h"
#include "win_time.h"

namespace {

// Index -1 with null outputs returns the number of posts kept. An index from 0 up fills five
// DWORDs and two text pointers for that post.
typedef int (*PostedFaultFn)(int, DWORD*, const char**, const char**);

// What the fault library beside the test program was given.
struct FaultLog {
  // Stays null when the library or its export cannot be loaded. Count() then gives -1, but Code()
  // calls through it directly, so a test asserts it is set first.
  PostedFaultFn read = nullptr;
  FaultLog() {
    HMODULE m = LoadLibraryA("QOSHandler.dll");
    if (m) read = tarvo::modules::EntryAs<PostedFaultFn>(GetProcAddress(m, "PostedFault"));
  }
  int Count() { return read ? read(-1, nullptr, nullptr, nullptr) : -1; }
  DWORD Code(int i) {
    DWORD v[5] = {};
    const char *t1 = nullptr, *t2 = nullptr;
    read(i, v, &t1, &t2);
    // The fault code is the fourth of the five values.
    return v[3];
  }
};

TEST(GameAppFaults, EveryReportedCodeIsPostedOnceAndCountedAfter) {
  CGameApp app;
  FaultLog log;
  ASSERT_NE(log.read, nullptr);
  // The library keeps what every case of the process posted: this case's posts follow them.
  const int before = log.Count();
  // Ten reports give five posts. The order of this list matters, because the log is compared by
  // position with the codes in expected.
  for (DWORD code : {kFaultBoardA, kFaultVideo, kFaultBoardB, kFaultBoardC, kFaultScreenshot})
    for (int i = 0; i < 2; ++i)
      app.ReportFault(code, "x");
  // A code outside the counted ones leaves no post, so the total stays at before + 5, and its
  // count reads -1 instead of 0.
  app.ReportFault(250, "outside");
  ASSERT_EQ(log.Count(), before + 5);
  const DWORD expected[] = {358, 359, 361, 362, 363};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(log.Code(before + i), expected[i]);
    EXPECT_EQ(app.FaultCount(expected[i]), 2) << expected[i];
  }
  EXPECT_EQ(app.FaultCount(250), -1);

  DWORD v[5];
  const char *room = nullptr, *text = nullptr;
  // Index before is this case's first post, the one for 358. Its text must carry the reported "x"
  // right after a full-width colon.
  log.read(before, v, &room, &text);
  EXPECT_EQ(v[0], 95u);
  EXPECT_EQ(v[1], 726u);
  EXPECT_EQ(v[2], 0u);
  EXPECT_EQ(v[4], 0u);
  EXPECT_STREQ(room, kFaultRoom);
  EXPECT_NE(std::string(text).find(std::string("：x")), std::string::npos) << text;
}

TEST(GameAppFaults, LongErrorTextIsReplaced) {
  CGameApp app;
  app.m_pszUserName = "alice";
  // The two sides of the length limit: 40 characters are kept in the text, while 41 are dropped
  // whole for the fixed message.
  const std::string forty(40, 'e'), fortyOne(41, 'e');
  const CString kept = app.FormatFaultText(forty.c_str());
  EXPECT_NE(std::string(kept).find(forty), std::string::npos);
  EXPECT_NE(std::string(kept).find("alice"), std::string::npos);
  const std::string replaced(app.FormatFaultText(fortyOne.c_str()));
  EXPECT_EQ(replaced.find(fortyOne), std::string::npos);
  EXPECT_NE(replaced.find("客户端信息异常"), std::string::npos) << replaced;
}

TEST(GameAppFiles, FileTypesNameTheInstallFolder) {
  const char path[] = "C:\\Games\\Tarvo";
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\Tarvo", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The expected icon and command paths are built from this value, so it is written before the
  // types are registered. sizeof counts the terminating zero, which REG_SZ data includes: 15 bytes
  // for 14 characters.
  RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path);
  RegCloseKey(key);
  CGameApp app;
  ASSERT_EQ(app.RegisterFileTypes("KXH", "Tarvo", "History", ".kxh", 0), 1);
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {{"Tessarwind.KXH", "History"},
               {"Tessarwind.KXH\\DefaultIcon", "C:\\Games\\Tarvo\\Tarvo_Res.Dll,0"},
               {"Tessarwind.KXH\\Shell\\Open\\Command", "C:\\Games\\Tarvo\\Tarvo_Local.exe \"%1\""},
               {".kxh", "Tessarwind.KXH"}};
  for (const Case& c : cases) {
    char value[260] = {};
    // In and out: the call reads the buffer's capacity here and overwrites it with the length, so
    // it is set afresh for each key.
    LONG size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, c.key, value, &size), ERROR_SUCCESS) << c.key;
    EXPECT_STREQ(value, c.value) << c.key;
  }
}

// Gives each test an install folder holding only the backup and an empty skin folder. The
// installed file lands beside the running test program, outside the temporary folders, so it is
// removed both before and after.
class GameAppChatSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = tarvo::test::MakeTempDir("install");
    skin_ = tarvo::test::MakeTempDir("skin");
    tarvo::test::WriteFile(install_ + "/ZERuroDoza.bak", "backup");
    // Must come before WriteProfileString: MFC's profile calls go to the registry only once a
    // registry key is set.
    app_.SetRegistryKey("Tessarwind");
    app_.WriteProfileString("", "Path", gridtest::Win(install_).c_str());
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    target_ = std::filesystem::path(tarvo::path::ToHost(program)).parent_path() / "ZERuroDoza.ini";
    // A file left by an earlier run could satisfy a test that copied nothing.
    std::filesystem::remove(target_);
  }
  void TearDown() override { std::filesystem::remove(target_); }

  CGameApp app_;
  std::string install_, skin_;
  std::filesystem::path target_;
};

TEST_F(GameAppChatSkin, NoSkinTakesTheBackup) {
  app_.InstallChatSkin();
  EXPECT_EQ(tarvo::test::ReadFile(target_.string()), "backup");
}

TEST_F(GameAppChatSkin, TheSkinsOwnWins) {
  tarvo::test::WriteFile(skin_ + "/ZERuroDoza.ini", "skin");
  app_.m_strSkinFolder = gridtest::Win(skin_).c_str();
  app_.InstallChatSkin();
  EXPECT_EQ(tarvo::test::ReadFile(target_.string()), "skin");
  // The skin folder stays set and the target still holds "skin", so reading "backup" next proves
  // that an existing file is overwritten.
  std::filesystem::remove(skin_ + "/ZERuroDoza.ini");
  app_.InstallChatSkin();
  EXPECT_EQ(tarvo::test::ReadFile(target_.string()), "backup") << "a skin without one: the backup";
}

// Gives the application a real main window of known size, so a shot can be checked by its file
// name and picture size.
class GameAppShot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shot is named by the local time: the clock starts where the expected names say.
    tarvo::clock::UseVirtual(tarvo::test::kStartTime);
    SetImageLibraryFolder(tarvo::test::InstallDir().c_str());
    install_ = tarvo::test::MakeTempDir("install");
    app_.m_strPath = (gridtest::Win(install_) + "\\").c_str();
    // Never deleted here: an MFC frame window frees itself when its window is destroyed.
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "shot", WS_POPUP, CRect(0, 0, 10, 10)));
    // Differs from the size at creation, so a 120 x 80 picture shows that the current size is
    // used.
    frame_->MoveWindow(0, 0, 120, 80);
    app_.m_pMainWnd = frame_;
  }
  void TearDown() override {
    if (frame_) frame_->DestroyWindow();
    app_.m_pMainWnd = nullptr;
  }

  // The picture's size in the JPEG file, or 0 x 0.
  static SIZE JpegSize(const char* winPath) {
    const std::string host = tarvo::path::ToHost(winPath);
    SIZE size{0, 0};
    // FreeImage judges the type by the file's contents, so another format saved under a .jpg name
    // yields 0 x 0.
    if (FreeImage_GetFileType(host.c_str(), 0) != FIF_JPEG) return size;
    if (FIBITMAP* b = FreeImage_Load(FIF_JPEG, host.c_str(), 0)) {
      size = SIZE{static_cast<LONG>(FreeImage_GetWidth(b)), static_cast<LONG>(FreeImage_GetHeight(b))};
      FreeImage_Unload(b);
    }
    return size;
  }

  CGameApp app_;
  CJumpDoc doc_;
  CFrameWnd* frame_ = nullptr;
  std::string install_;
};

TEST_F(GameAppShot, NamedByTheLocalTimeInTheChosenFolderMadeWhenMissing) {
  g_pJumpDoc = &doc_;
  // Neither shots nor deep exists yet, so both levels have to be made.
  doc_.m_strScrnShotPath = (gridtest::Win(install_) + "\\shots\\deep").c_str();
  char name[MAX_PATH] = {};
  ASSERT_EQ(app_.SaveWindowShot(name, 80), 1);
  const std::string expected =
      gridtest::Win(install_) + "\\shots\\deep\\2026年03月14日10时00分00秒000.jpg";
  EXPECT_EQ(std::string(name), expected);
  const SIZE size = JpegSize(name);
  EXPECT_EQ(size.cx, 120);
  EXPECT_EQ(size.cy, 80);

  // Twice in one millisecond: the one file is written again; a millisecond later, a new one.
  ASSERT_EQ(app_.SaveWindowShot(name, 80), 1);
  EXPECT_EQ(std::string(name), expected);
  // The name ends in milliseconds, so one step is enough to change it.
  tarvo::clock::Advance(1);
  ASSERT_EQ(app_.SaveWindowShot(name, 80), 1);
  EXPECT_NE(std::string(name), expected);
  // Three shots leave two files, since the second replaced the first.
  const auto files = std::distance(std::filesystem::directory_iterator(install_ + "/shots/deep"),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(files, 2);
  g_pJumpDoc = nullptr;
}

TEST_F(GameAppShot, WithoutAFolderTheShotGoesToTheInstallFolder) {
  // The document is set but its screenshot folder is left untouched, which selects the fallback.
  g_pJumpDoc = &doc_;
  char name[MAX_PATH] = {};
  ASSERT_EQ(app_.SaveWindowShot(name, 80), 1);
  // rfind from position 0 can match only at the start, so this checks the folder and the year and
  // leaves the rest of the name open.
  EXPECT_EQ(std::string(name).rfind(gridtest::Win(install_) + "\\2026年", 0), 0u) << name;
  EXPECT_EQ(JpegSize(name).cx, 120);
  g_pJumpDoc = nullptr;
}

TEST_F(GameAppShot, NoWindowNoShot) {
  frame_->DestroyWindow();
  // The frame object is gone after DestroyWindow, and the null keeps TearDown from destroying it
  // again.
  frame_ = nullptr;
  char name[MAX_PATH] = {};
  EXPECT_EQ(app_.SaveWindowShot(name, 80), 0);
}

}  // namespace
