// The music launcher against the platform's music player started for real from the shared sound
// folder: the WM_COPYDATA commands as the player received them, byte for byte; the player kept,
// found again or started again; and a player that is absent or does not start.
#include "music_launcher.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "control_module_fixture.h"
#include "test_env.h"
#include "test_registry.h"
#include "win_process.h"
#include "windows_path.h"

namespace {

namespace fs = std::filesystem;
using tarvo::test::Lines;
using tarvo::test::ReadFile;
using tarvo::test::Windows;

constexpr char kShareKey[] = "Software\\Tessarwind\\Game\\Share";

std::string Hex(const std::string& bytes) {
  std::string text;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02X", c);
    text += two;
  }
  return text;
}

// The line the player writes for a command from window 0x1234.
std::string Line(const char* data, const std::string& path, const char* done) {
  const std::string sender("\x34\x12\x00\x00", 4);
  const std::string block = path.empty() ? sender : sender + path + std::string(1, '\0');
  return std::string(data) + " " + std::to_string(block.size()) + " " + Hex(block) + " " + done;
}

class MusicLauncher : public testing::Test {
 protected:
  void SetUp() override {
    // A space in the folder: the player's command line must keep it one word.
    share_ = tarvo::test::MakeTempDir("music share");
    fs::create_directories(share_ + "/TWSound");
    tarvo::process::StartRecording(true);
  }
  void TearDown() override {
    if (launcher_.m_hPlayer && ::IsWindow(launcher_.m_hPlayer)) ::PostMessageA(launcher_.m_hPlayer, WM_CLOSE, 0, 0);
    tarvo::process::StopRecording();
    RegDeleteKeyA(HKEY_CURRENT_USER, kShareKey);
  }
  void InstallPlayer(const std::string& program) {
    fs::copy_file(program, share_ + "/TWSound/ZIDezov.exe", fs::copy_options::overwrite_existing);
    tarvo::test::SetRegistryText(kShareKey, "path", Windows(share_).c_str());
  }
  std::vector<std::string> Received() { return Lines(ReadFile(share_ + "/TWSound/ZIDezov.log")); }
  size_t Launches() { return tarvo::process::RecordedLaunches().size(); }

  std::string share_;
  CZIDezovLauncher launcher_;
  const HWND sender_ = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234));
};

TEST_F(MusicLauncher, TheStartedPlayerReceivesEachCommandAsItsBytes) {
  InstallPlayer(tarvo::test::BinaryDir() + "/share/TWSound/ZIDezov.exe");
  fs::copy_file(fs::path(tarvo::test::TestData()).parent_path().parent_path() / "platform/fixtures/tone100.wav",
                share_ + "/tone.wav");
  const std::string tone = Windows(share_ + "/tone.wav"), missing = Windows(share_ + "/none.mid");
  launcher_.PlayFile(tone.c_str(), TRUE, FALSE, sender_);
  launcher_.PlayFile(missing.c_str(), FALSE, TRUE, sender_);
  launcher_.PlayFile(tone.c_str(), TRUE, TRUE, sender_);
  launcher_.PlayFile(tone.c_str(), FALSE, FALSE, sender_);
  launcher_.SendPath2(tone.c_str(), sender_);
  launcher_.SendPath6(missing.c_str(), sender_);
  launcher_.SendCode8(sender_);
  const std::vector<std::string> expected = {
      Line("00110001", tone, "play"),  Line("00000001", missing, "failed"), Line("00010001", tone, "play"),
      Line("00100001", tone, "play"),  Line("00020001", tone, "sound"),     Line("00060001", missing, "failed"),
      Line("00080000", "", "stop"),
  };
  EXPECT_EQ(Received(), expected);
  // Started once, by a command line whose one word is the player's path.
  const std::vector<tarvo::process::Launch> launches = tarvo::process::RecordedLaunches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, Windows(share_ + "/TWSound/ZIDezov.exe"));
  EXPECT_TRUE(launches[0].arguments.empty());

  // Another launcher finds the running player by its title.
  CZIDezovLauncher other;
  other.SendCode8(sender_);
  EXPECT_EQ(other.m_hPlayer, launcher_.m_hPlayer);
  EXPECT_EQ(Launches(), 1u);

  // A path of 256 characters is not sent; one of 255 is.
  launcher_.SendPath2(std::string(256, 'a').c_str(), sender_);
  launcher_.SendPath2(std::string(255, 'a').c_str(), sender_);
  const std::vector<std::string> lines = Received();
  ASSERT_EQ(lines.size(), expected.size() + 2);
  EXPECT_EQ(lines.back(), Line("00020001", std::string(255, 'a'), "failed"));
}

TEST_F(MusicLauncher, APlayerThatEndedIsStartedAgain) {
  InstallPlayer(tarvo::test::BinaryDir() + "/share/TWSound/ZIDezov.exe");
  launcher_.SendCode8(sender_);
  ASSERT_NE(launcher_.m_hPlayer, nullptr);
  const HWND first = launcher_.m_hPlayer;
  ::PostMessageA(first, WM_CLOSE, 0, 0);
  for (int i = 0; i < 500 && ::IsWindow(first); ++i) poll(nullptr, 0, 10);  // the player runs on real time
  ASSERT_FALSE(::IsWindow(first));
  launcher_.SendCode8(sender_);
  EXPECT_NE(launcher_.m_hPlayer, nullptr);
  EXPECT_EQ(Launches(), 2u);
  EXPECT_EQ(Received(), (std::vector<std::string>{Line("00080000", "", "stop"), Line("00080000", "", "stop")}));
}

// Without the shared folder's value, without the program, or with a program that ends without a
// window, the command is dropped and nothing is kept.
TEST_F(MusicLauncher, AnAbsentOrFailingPlayerDropsTheCommand) {
  struct Case {
    const char* what;
    bool value;
    const char* program;
    size_t launches;
  } cases[] = {
      {"no shared folder", false, nullptr, 0},
      {"no player in it", true, nullptr, 1},
      {"a player that ends at once", true, "/bin/true", 1},
  };
  for (const Case& c : cases) {
    tarvo::process::StopRecording();
    tarvo::process::StartRecording(true);
    fs::remove(share_ + "/TWSound/ZIDezov.exe");
    RegDeleteKeyA(HKEY_CURRENT_USER, kShareKey);
    if (c.program) InstallPlayer(c.program);
    else if (c.value) tarvo::test::SetRegistryText(kShareKey, "path", Windows(share_).c_str());
    CZIDezovLauncher launcher;
    launcher.PlayFile("C:\\a.mid", FALSE, FALSE, sender_);
    EXPECT_EQ(launcher.m_hPlayer, nullptr) << c.what;
    EXPECT_EQ(Launches(), c.launches) << c.what;
  }
  EXPECT_TRUE(Received().empty());
}

// A null sender is the application's main window, kept as the owner.
TEST_F(MusicLauncher, ANullSenderIsTheMainWindowKeptAsTheOwner) {
  InstallPlayer(tarvo::test::BinaryDir() + "/share/TWSound/ZIDezov.exe");
  CWinApp app;
  tarvo::test::HostWindow main;
  app.m_pMainWnd = &main.window;
  launcher_.SendCode8(nullptr);
  app.m_pMainWnd = nullptr;
  EXPECT_EQ(launcher_.m_hOwner, main.window.m_hWnd);
  const std::string owner(reinterpret_cast<const char*>(&launcher_.m_hOwner), 4);
  EXPECT_EQ(Received(), (std::vector<std::string>{"00080000 4 " + Hex(owner) + " stop"}));
}

}  // namespace
