// MCI sequencers through command strings: open with an alias (paths with spaces quoted), play with
// notify, stop, close, and MM_MCINOTIFY arriving at the window when the music would end.
#include <gtest/gtest.h>

#include "media_bytes.h"
#include "media_record.h"
#include "test_env.h"
#include "user_recorder.h"
#include "windows.h"

namespace {

using tarvo::media::PlayedSounds;
using tarvo::test::Recorder;

// Fixture with a window for notifications, a song of exactly 1000 ms and a file that is no song.
// Expected times are song positions turned into milliseconds since t0_, so they depend on what
// each test has slept or waited before.
class Mci : public testing::Test {
 protected:
  void SetUp() override {
    // Devices and aliases outlive a fixture, so one left open would make the next opening of "sq"
    // fail as a duplicate.
    mciSendStringA("close all", nullptr, 0, nullptr);
    window_ = CreateWindowExA(0, Recorder::Class(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    std::string dir = tarvo::test::MakeTempDir("My Music");
    tarvo::test::WriteFile(dir + "/song one.mid", tarvo::test::MidiOfLength(1000));
    // Begins with the letters of a MIDI header but has no valid header after them, so it is found
    // and then refused by its content.
    tarvo::test::WriteFile(dir + "/not music.mid", "MThd but nothing more");
    song_ = tarvo::path::FromHost(dir + "/song one.mid");
    bad_ = tarvo::path::FromHost(dir + "/not music.mid");
    // Messages from creating the window are handled before the records are cleared, and the clock
    // is read last, so a test starts with nothing left over.
    Pump();
    tarvo::media::ClearPlayed();
    Recorder::Clear();
    t0_ = GetTickCount();
  }
  void TearDown() override {
    // Closing can abort a pending notification, so it comes before the window goes.
    mciSendStringA("close all", nullptr, 0, nullptr);
    DestroyWindow(window_);
    Pump();
  }

  // The window passed here is the one that "notify" reports to.
  MCIERROR Send(const std::string& command) { return mciSendStringA(command.c_str(), nullptr, 0, window_); }
  MCIERROR OpenSong() { return Send("open \"" + song_ + "\" type sequencer alias sq"); }
  static int Pump() { return tarvo::test::Pump(); }

  // Waits (the clock moving on) for the next MM_MCINOTIFY; its wParam, and the time it came.
  std::pair<WPARAM, DWORD> NextNotify(LPARAM* device = nullptr) {
    tarvo::test::Watchdog watchdog;
    MSG msg;
    // The filter leaves other messages in the queue. The notification is taken but not dispatched,
    // so the window procedure does not see it.
    EXPECT_GT(GetMessageA(&msg, window_, MM_MCINOTIFY, MM_MCINOTIFY), 0);
    if (device) *device = msg.lParam;
    // This is the time of taking the message. One that was already waiting shows the present time,
    // not an earlier one.
    return {msg.wParam, GetTickCount() - t0_};
  }
  bool NotifyWaiting() {
    MSG msg;
    // Only looks: the notification stays for NextNotify.
    return PeekMessageA(&msg, window_, MM_MCINOTIFY, MM_MCINOTIFY, PM_NOREMOVE);
  }

  HWND window_ = nullptr;
  std::string song_, bad_;
  DWORD t0_ = 0;
};

TEST_F(Mci, MusicOpenedByAliasNotifiesTheWindowWhenItEnds) {
  char answer[16] = "x";
  std::string open = "open \"" + song_ + "\" type sequencer alias sq";
  ASSERT_EQ(mciSendStringA(open.c_str(), answer, sizeof answer, window_), 0u);
  EXPECT_STRNE(answer, "");  // the device id
  ASSERT_EQ(Send("play sq from 0 notify"), 0u);
  Pump();
  EXPECT_FALSE(NotifyWaiting());
  LPARAM device = 0;
  EXPECT_EQ(NextNotify(&device), std::make_pair(WPARAM{MCI_NOTIFY_SUCCESSFUL}, DWORD{1000}));
  // The id that open answered as text is the one the notification carries as a number.
  EXPECT_EQ(std::to_string(device), answer);
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].source, tarvo::media::Source::Music);
  // The record names the file, not the alias.
  EXPECT_EQ(played[0].what, song_);
  EXPECT_EQ(played[0].start, t0_);
  EXPECT_EQ(played[0].end, t0_ + 1000);
  EXPECT_FALSE(played[0].cut);
  // Dispatched like any posted message.
  Send("play sq from 0 to 10 notify");
  NextNotify();
  EXPECT_EQ(Send("close sq"), 0u);
}

TEST_F(Mci, APathWithSpacesOpensOnlyInQuotes) {
  // Unquoted, the path ends at its first space and the rest is read as keywords. The failed open
  // must leave no alias behind, which the next line checks.
  EXPECT_EQ(Send("open " + song_ + " type sequencer alias sq"), DWORD{MCIERR_UNRECOGNIZED_KEYWORD});
  EXPECT_EQ(Send("play sq"), DWORD{MCIERR_INVALID_DEVICE_NAME});
  EXPECT_EQ(OpenSong(), 0u);
  EXPECT_EQ(Send("play sq"), 0u);
}

TEST_F(Mci, StopAbortsTheNotificationAndPlayGoesOnFromThere) {
  ASSERT_EQ(OpenSong(), 0u);
  ASSERT_EQ(Send("play sq from 0 notify"), 0u);
  Sleep(300);
  ASSERT_EQ(Send("stop sq"), 0u);
  EXPECT_EQ(NextNotify(), std::make_pair(WPARAM{MCI_NOTIFY_ABORTED}, DWORD{300}));
  // Longer than the 700 ms that were left, so a stop that did not cancel the ending would show up
  // here.
  Sleep(2000);
  Pump();
  EXPECT_FALSE(NotifyWaiting());
  ASSERT_EQ(Send("play sq notify"), 0u);  // from where it stopped
  // Playing resumes at 2300 with 700 ms left, so it ends at 3000.
  EXPECT_EQ(NextNotify(), std::make_pair(WPARAM{MCI_NOTIFY_SUCCESSFUL}, DWORD{3000}));
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_TRUE(played[0].cut);
  EXPECT_EQ(played[0].end, t0_ + 300);
  EXPECT_EQ(played[1].length, 700u);
}

TEST_F(Mci, PlayingAgainOrClosingAbortsThePendingNotification) {
  ASSERT_EQ(OpenSong(), 0u);
  ASSERT_EQ(Send("play sq from 0 notify"), 0u);
  Sleep(200);
  // Replaces the play still running: its abort comes at once, at 200, and the new one runs its
  // full 1000 ms to 1200.
  ASSERT_EQ(Send("play sq from 0 notify"), 0u);
  EXPECT_EQ(NextNotify(), std::make_pair(WPARAM{MCI_NOTIFY_ABORTED}, DWORD{200}));
  EXPECT_EQ(NextNotify(), std::make_pair(WPARAM{MCI_NOTIFY_SUCCESSFUL}, DWORD{1200}));
  ASSERT_EQ(Send("play sq from 500 notify"), 0u);
  ASSERT_EQ(Send("close sq"), 0u);
  // The close follows the play with no time between, so the abort still carries 1200.
  EXPECT_EQ(NextNotify(), std::make_pair(WPARAM{MCI_NOTIFY_ABORTED}, DWORD{1200}));
  EXPECT_EQ(Send("play sq"), DWORD{MCIERR_INVALID_DEVICE_NAME});
  EXPECT_EQ(OpenSong(), 0u);  // the alias is free again
  EXPECT_TRUE(PlayedSounds().back().cut);
}

TEST_F(Mci, WaitReturnsWhenTheMusicHasPlayed) {
  ASSERT_EQ(OpenSong(), 0u);
  ASSERT_EQ(Send("play sq from 100 to 400 wait notify"), 0u);
  // The call itself lasts from position 100 to 400. Its notification is then already due, so
  // taking it adds no time.
  EXPECT_EQ(GetTickCount() - t0_, 300u);
  EXPECT_EQ(NextNotify(), std::make_pair(WPARAM{MCI_NOTIFY_SUCCESSFUL}, DWORD{300}));
}

TEST_F(Mci, BadCommandsAnswerTheirError) {
  // The song has to be open, or the rows about "sq" would fail for the missing device instead of
  // their own error.
  ASSERT_EQ(OpenSong(), 0u);
  // The song lasts 1000 ms, so 5000 is out of range, as is an end before the start. The alias "SQ"
  // collides with "sq" because case does not count.
  const std::pair<std::string, DWORD> cases[] = {
      {"", MCIERR_MISSING_COMMAND_STRING},
      {"  ", MCIERR_MISSING_COMMAND_STRING},
      {"rewind sq", MCIERR_UNRECOGNIZED_COMMAND},
      {"play", MCIERR_MISSING_DEVICE_NAME},
      {"play other", MCIERR_INVALID_DEVICE_NAME},
      {"play sq loudly", MCIERR_UNRECOGNIZED_KEYWORD},
      {"play sq from", MCIERR_BAD_INTEGER},
      {"play sq from ten", MCIERR_BAD_INTEGER},
      {"play sq from 5000", MCIERR_OUTOFRANGE},
      {"play sq from 500 to 100", MCIERR_OUTOFRANGE},
      {"stop sq now", MCIERR_UNRECOGNIZED_KEYWORD},
      {"open \"" + song_ + "\" type sequencer alias SQ", MCIERR_DUPLICATE_ALIAS},
      {"open \"" + song_ + "\" type waveaudio alias w", MCIERR_INVALID_DEVICE_NAME},
      {"open \"" + song_ + "\" type sequencer alias", MCIERR_MISSING_STRING_ARGUMENT},
      {"open \"" + song_ + ".gone\" type sequencer alias g", MCIERR_FILE_NOT_FOUND},
      {"open \"" + bad_ + "\" type sequencer alias b", MCIERR_INVALID_FILE},
      {"open C:\\music\\tune.wav alias t", MCIERR_EXTENSION_NOT_FOUND},
  };
  for (const auto& [command, error] : cases) {
    EXPECT_EQ(mciSendStringA(command.c_str(), nullptr, 0, window_), error) << command;
  }
  EXPECT_EQ(mciSendStringA(nullptr, nullptr, 0, nullptr), DWORD{MCIERR_MISSING_COMMAND_STRING});
  Pump();
  // No refused command may have started a sound, not even a play with a valid device and a bad
  // argument.
  EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(Mci, AFileOpensUnderItsOwnNameAndTypeByExtension) {
  // With no alias the quoted path itself becomes the device name, and the type follows from the
  // .mid ending. Command words are accepted in either case.
  ASSERT_EQ(Send("OPEN \"" + song_ + "\""), 0u);
  EXPECT_EQ(Send("play \"" + song_ + "\" from 0 to 250 notify"), 0u);
  EXPECT_EQ(NextNotify().second, 250u);
  EXPECT_EQ(Send("Close \"" + song_ + "\""), 0u);
}

}  // namespace
