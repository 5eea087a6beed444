// PlaySound: resource, file and memory sounds, one at a time, cut by the next, purged, looped.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "dsound.h"
#include "media_bytes.h"
#include "media_record.h"
#include "sdl_library.h"
#include "test_env.h"
#include "windows.h"

namespace {

using tarvo::media::Played;
using tarvo::media::PlayedSounds;
using tarvo::media::Source;

const std::string kSoundTest = tarvo::test::BinaryDir() + "/tests/platform_modules/SoundTest.dll";
constexpr DWORD kRes = SND_RESOURCE | SND_ASYNC;

class PlaySoundTest : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(kSoundTest.c_str());
    ASSERT_NE(module_, nullptr);
    PlaySoundA(nullptr, nullptr, 0);
    tarvo::media::ClearPlayed();
    t0_ = GetTickCount();
  }
  void TearDown() override {
    PlaySoundA(nullptr, nullptr, 0);
    FreeLibrary(module_);
  }

  BOOL Play(int id, DWORD flags = kRes) { return PlaySoundA(MAKEINTRESOURCEA(id), module_, flags); }
  // One entry of the record, as expected.
  static void ExpectPlayed(const Played& p, const char* what, DWORD start, DWORD length, DWORD end, bool cut) {
    EXPECT_EQ(p.source, Source::Sound);
    EXPECT_EQ(p.what, what);
    EXPECT_EQ(p.start, start) << what;
    EXPECT_EQ(p.length, length) << what;
    EXPECT_EQ(p.end, end) << what;
    EXPECT_EQ(p.cut, cut) << what;
  }

  HMODULE module_ = nullptr;
  DWORD t0_ = 0;
};

TEST_F(PlaySoundTest, ResourceSoundsPlayForTheirLengthAsynchronouslyOrToTheirEnd) {
  EXPECT_TRUE(Play(1));
  EXPECT_EQ(GetTickCount(), t0_);  // asynchronous: back at once
  Sleep(100);
  EXPECT_TRUE(PlaySoundA("Chime", module_, kRes));
  Sleep(100);
  // Synchronous: the call returns when the 200 ms sound has ended.
  EXPECT_TRUE(Play(2, SND_RESOURCE));
  EXPECT_EQ(GetTickCount() - t0_, 400u);
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 3u);
  ExpectPlayed(played[0], "#1", t0_, 100, t0_ + 100, false);
  ExpectPlayed(played[1], "Chime", t0_ + 100, 100, t0_ + 200, false);
  ExpectPlayed(played[2], "#2", t0_ + 200, 200, t0_ + 400, false);
}

TEST_F(PlaySoundTest, TheNextSoundCutsTheOnePlaying) {
  EXPECT_TRUE(Play(2));
  Sleep(30);
  EXPECT_TRUE(Play(1));
  Sleep(150);  // the second ended on its own
  EXPECT_TRUE(Play(2));
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 3u);
  ExpectPlayed(played[0], "#2", t0_, 200, t0_ + 30, true);
  ExpectPlayed(played[1], "#1", t0_ + 30, 100, t0_ + 130, false);
  ExpectPlayed(played[2], "#2", t0_ + 180, 200, t0_ + 380, false);
}

TEST_F(PlaySoundTest, PurgeStopsWhatPlaysOrOnlyTheSoundNamed) {
  EXPECT_TRUE(Play(2));
  Sleep(20);
  EXPECT_TRUE(Play(1, SND_RESOURCE | SND_PURGE));  // another sound: nothing stops
  EXPECT_FALSE(PlayedSounds()[0].cut);
  Sleep(20);
  EXPECT_TRUE(Play(2, SND_RESOURCE | SND_PURGE));
  ExpectPlayed(PlayedSounds()[0], "#2", t0_, 200, t0_ + 40, true);
  EXPECT_TRUE(Play(1));
  Sleep(10);
  EXPECT_TRUE(PlaySoundA(nullptr, module_, SND_PURGE));
  ASSERT_EQ(PlayedSounds().size(), 2u);
  ExpectPlayed(PlayedSounds()[1], "#1", t0_ + 40, 100, t0_ + 50, true);
}

TEST_F(PlaySoundTest, NoStopFailsWhileASoundPlays) {
  EXPECT_TRUE(Play(1));
  Sleep(50);
  EXPECT_FALSE(Play(2, kRes | SND_NOSTOP));
  Sleep(50);
  EXPECT_TRUE(Play(2, kRes | SND_NOSTOP));
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_FALSE(played[0].cut);
  EXPECT_EQ(played[1].start, t0_ + 100);
}

TEST_F(PlaySoundTest, ALoopPlaysUntilStopped) {
  EXPECT_FALSE(Play(1, SND_RESOURCE | SND_LOOP));  // a loop must be asynchronous
  EXPECT_TRUE(Play(1, kRes | SND_LOOP));
  Sleep(1000);
  ExpectPlayed(PlayedSounds()[0], "#1", t0_, INFINITE, INFINITE, false);
  EXPECT_FALSE(Play(2, kRes | SND_NOSTOP));
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  ExpectPlayed(PlayedSounds()[0], "#1", t0_, INFINITE, t0_ + 1000, true);
}

TEST_F(PlaySoundTest, WhatCannotBePlayedFailsAndLeavesThePlayingSoundAlone) {
  std::string dir = tarvo::test::MakeTempDir("bad sounds");
  tarvo::test::WriteFile(dir + "/text.wav", "RIFF but not a wave");
  std::string text = tarvo::path::FromHost(dir + "/text.wav");
  std::string missing = tarvo::path::FromHost(dir + "/missing.wav");
  EXPECT_TRUE(Play(2));
  struct Case {
    const char* name;
    LPCSTR sound;
    DWORD flags;
  } cases[] = {
      {"missing id", MAKEINTRESOURCEA(99), kRes},
      {"not a wave", MAKEINTRESOURCEA(3), kRes},
      {"missing name", "Gong", kRes},
      {"missing file", missing.c_str(), SND_FILENAME | SND_ASYNC},
      {"text file", text.c_str(), SND_FILENAME | SND_ASYNC},
      {"alias", "SystemAsterisk", SND_ALIAS | SND_ASYNC},
  };
  for (const Case& c : cases) EXPECT_FALSE(PlaySoundA(c.sound, module_, c.flags)) << c.name;
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_FALSE(played[0].cut);
}

TEST_F(PlaySoundTest, FilesAndMemoryImagesPlay) {
  std::string wave = tarvo::test::WaveBytes(11025, 1, 16, 3307);  // 300 ms
  std::string dir = tarvo::test::MakeTempDir("My Sounds");
  tarvo::test::WriteFile(dir + "/Ding.wav", wave);
  std::string path = tarvo::path::FromHost(dir) + "\\DING.WAV";  // found without regard to case
  EXPECT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(PlaySoundA(wave.data(), nullptr, SND_MEMORY | SND_ASYNC));
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 2u);
  ExpectPlayed(played[0], path.c_str(), t0_, 300, t0_, true);
  ExpectPlayed(played[1], "memory", t0_, 300, t0_ + 300, false);
}

// A program without a window system never reads the quit event SDL would make of SIGINT and
// SIGTERM: once the sound device is open, those signals must still end the process.
TEST_F(PlaySoundTest, WithTheSoundDeviceOpenTheEndingSignalsStillEndTheProcess) {
  ASSERT_TRUE(Play(1));
  // The device opens on a thread of its own: asking for it waits until it is open.
  LPDIRECTSOUND device = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
  device->Release();
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction now {};
    ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << strsignal(signal);
  }
}

// Xlib ends the process from the window's opening thread when the X server goes away, while a
// first sound's device waits for that opening: the end must not wait for the device.
TEST(PlaySoundDeathTest, AnEndFromAnotherThreadDoesNotWaitForTheDevicesOpening) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(10);  // a wait that never ends shows as SIGALRM, not as a stuck test
        tarvo::sdl::VideoOpeningBegins();  // a window's opening that never ends
        const std::string wave = tarvo::test::WaveBytes(11025, 1, 16, 3307);
        PlaySoundA(wave.data(), nullptr, SND_MEMORY | SND_ASYNC);
        std::thread([] { std::exit(7); }).join();
      },
      testing::ExitedWithCode(7), "");
}

// The mixer's real path: a program plays a tone into SDL's disk driver, which writes what the
// device was given (44.1 kHz 16-bit stereo) to a file.
TEST(AudioDevice, APlayedToneReachesTheDeviceMixedAndConverted) {
  std::string out = tarvo::test::MakeTempDir("audio") + "/device.raw";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    const std::string player = tarvo::test::BinaryDir() + "/tests/tone_player";
    execl(player.c_str(), "tone_player", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::string raw = tarvo::test::ReadFile(out);
  ASSERT_GE(raw.size(), 4u * 44100 / 5);  // at least the 200 ms of the tone
  // The tone's two levels, converted from unsigned 8 bits, in both channels; silence around it.
  size_t loud = 0, silent = 0;
  for (size_t i = 0; i + 4 <= raw.size(); i += 4) {
    int16_t left, right;
    std::memcpy(&left, raw.data() + i, 2);
    std::memcpy(&right, raw.data() + i + 2, 2);
    EXPECT_EQ(left, right);
    if (std::abs(left) > 10000) ++loud;
    if (left == 0) ++silent;
  }
  EXPECT_GT(loud, 44100u / 5 * 8 / 10);  // most of the tone's 8,820 frames (resampling rounds its edges)
  EXPECT_LT(loud, 44100u / 5 * 11 / 10);
  EXPECT_GT(silent, 0u);
}

}  // namespace
