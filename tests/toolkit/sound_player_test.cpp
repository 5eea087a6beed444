// The sound player: the game's sounds from the resource library, cuts, the enabled switch, MIDI
// music (paths with spaces, restarts, stop), wave objects and the outside music library.
#include <gtest/gtest.h>

#include <cstdlib>

#include "afx.h"
#include "media_bytes.h"
#include "media_record.h"
#include "sound_player.h"
#include "test_env.h"
#include "windows.h"
#include "toolkit_env.h"

namespace {

using tarvo::media::Played;
using tarvo::media::PlayedSounds;
using tarvo::media::Source;

using tarvo::test::kResDll;

// Each test starts with the resource library current, the player enabled, nothing playing and an
// empty record. Starts and ends are compared with t0_ to the exact tick, so the tests need a tick
// count that Sleep moves by just the amount asked.
class SoundPlayer : public testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    player_.m_bEnabled = TRUE;
    // Stops whatever an earlier test left sounding. This comes before ClearPlayed, so that a cut
    // it causes is not in the record the test reads.
    PlaySoundA(nullptr, nullptr, 0);
    tarvo::media::ClearPlayed();
    t0_ = GetTickCount();
  }
  void TearDown() override {
    // The music stops first, and the resource handle goes back to the program's own module before
    // the library is freed, so that it does not name an unloaded module.
    player_.StopMusic();
    PlaySoundA(nullptr, nullptr, 0);
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }

  // The bytes of a WAVE resource of the library.
  std::string WaveResource(UINT id) {
    HRSRC r = FindResourceA(resources_, MAKEINTRESOURCEA(id), "WAVE");
    if (!r) return {};
    return std::string(static_cast<const char*>(LockResource(LoadResource(resources_, r))), SizeofResource(resources_, r));
  }

  HMODULE resources_ = nullptr;
  // The fixture destroys this after TearDown, when the library is already freed.
  CTWSoundPlayer player_;
  DWORD t0_ = 0;
};

TEST_F(SoundPlayer, EverySoundOfTheGameIsInTheResourceLibrary) {
  const UINT ids[] = {133, 135, 149, 153, 159, 179, 184, 185, 188, 189, 190, 191, 193, 197, 207};
  for (UINT id : ids) {
    EXPECT_TRUE(player_.PlayGameSound(id)) << id;
    // One second lets each sound end, as the check for lengths below 1000 confirms, so the next
    // call finds nothing to cut.
    Sleep(1000);
  }
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), std::size(ids));
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(played[i].what, "#" + std::to_string(ids[i]));
    EXPECT_GT(played[i].length, 20u) << ids[i];
    EXPECT_LT(played[i].length, 1000u) << ids[i];
    EXPECT_FALSE(played[i].cut) << ids[i];
  }
}

TEST_F(SoundPlayer, EachGameSoundCutsTheOnePlayingAndOnlyItsLow16BitsCount) {
  EXPECT_TRUE(player_.PlayGameSound(188));
  Sleep(50);
  // 0x10000 | 133 is 65669; its low word is 133, and the record shows #133.
  EXPECT_TRUE(player_.PlayGameSound(0x10000 | 133));
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_TRUE(played[0].cut);
  EXPECT_EQ(played[0].end, t0_ + 50);
  EXPECT_EQ(played[1].what, "#133");
  EXPECT_EQ(played[1].start, t0_ + 50);
  // A sound the library does not hold plays nothing, but the purge before it still cuts.
  EXPECT_FALSE(player_.PlayGameSound(4242));
  EXPECT_TRUE(PlayedSounds()[1].cut);
  EXPECT_EQ(PlayedSounds().size(), 2u);
}

TEST_F(SoundPlayer, DisabledItPlaysNothingAndLeavesThePlayingSoundAlone) {
  EXPECT_TRUE(player_.PlayGameSound(188));
  player_.m_bEnabled = FALSE;
  Sleep(20);
  EXPECT_FALSE(player_.PlayGameSound(133));
  std::string wave = tarvo::test::WriteFile(tarvo::test::MakeTempDir("off") + "/x.wav", "RIFF");
  EXPECT_FALSE(player_.PlaySoundFile(tarvo::path::FromHost(wave).c_str()));
  EXPECT_FALSE(player_.PlayWaveResource(133, 0));
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 1u);
  // With the switch off there is no purge either, unlike the call for a missing id, which still
  // cuts the sound playing.
  EXPECT_FALSE(played[0].cut);
}

TEST_F(SoundPlayer, SoundFilesPlayByPath) {
  std::string bytes = WaveResource(207);
  std::string host = tarvo::test::WriteFile(tarvo::test::MakeTempDir("Game Sounds") + "/step.wav", bytes);
  CString path = tarvo::path::FromHost(host).c_str();
  EXPECT_TRUE(player_.PlaySoundFile(path));
  ASSERT_EQ(PlayedSounds().size(), 1u);
  EXPECT_EQ(PlayedSounds()[0].what, static_cast<LPCSTR>(path));
}

// Adds two MIDI files, 2000 ms and 1000 ms long, under folders with spaces in their names. The
// base SetUp has taken t0_ by then, and the tests count from it.
class Music : public SoundPlayer {
 protected:
  void SetUp() override {
    SoundPlayer::SetUp();
    std::string dir = tarvo::test::MakeTempDir("Program Files/Game Music");
    first_ = tarvo::path::FromHost(tarvo::test::WriteFile(dir + "/first song.mid", tarvo::test::MidiOfLength(2000)));
    second_ = tarvo::path::FromHost(tarvo::test::WriteFile(dir + "/second.mid", tarvo::test::MidiOfLength(1000)));
  }
  std::string first_, second_;
};

TEST_F(Music, AFileInAFolderWithSpacesPlaysAndStops) {
  EXPECT_EQ(player_.PlayMusic(first_.c_str()), 0u);
  EXPECT_TRUE(player_.m_bMusicPlaying);
  Sleep(500);
  player_.StopMusic();
  EXPECT_FALSE(player_.m_bMusicPlaying);
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].source, Source::Music);
  EXPECT_EQ(played[0].what, first_);
  EXPECT_EQ(played[0].length, 2000u);
  EXPECT_TRUE(played[0].cut);
  EXPECT_EQ(played[0].end, t0_ + 500);
}

TEST_F(Music, PlayingWhileMusicPlaysRestartsWithTheNewFileFromTheStart) {
  EXPECT_EQ(player_.PlayMidiMusic(first_.c_str()), 0u);
  Sleep(300);
  // The record should read: first from 0 to 300, second from 300 to 600, second again from 600.
  // Each call closes the music before it, so no StopMusic is needed between them.
  EXPECT_EQ(player_.PlayMidiMusic(second_.c_str()), 0u);
  Sleep(300);
  EXPECT_EQ(player_.PlayMidiMusic(second_.c_str()), 0u);
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_TRUE(played[0].cut);
  EXPECT_EQ(played[1].what, second_);
  EXPECT_EQ(played[1].start, t0_ + 300);
  EXPECT_TRUE(played[1].cut);
  EXPECT_EQ(played[1].end, t0_ + 600);
  EXPECT_EQ(played[2].start, t0_ + 600);
  EXPECT_EQ(played[2].length, 1000u);  // from the start again
  // A file that cannot be opened: the play command fails, the old music is closed all the same.
  EXPECT_NE(player_.PlayMidiMusic((first_ + ".gone").c_str()), 0u);
  EXPECT_TRUE(PlayedSounds()[2].cut);
}

TEST_F(SoundPlayer, AWaveObjectReadsWaveResourcesAndFilesThroughMmio) {
  CTWWaveSound resource;
  ASSERT_TRUE(resource.DeviceCreated());
  EXPECT_TRUE(resource.OpenResource(resources_, 133));
  EXPECT_FALSE(resource.OpenResource(resources_, 135));  // one sound per object
  // An object takes one sound, so each failing source gets its own; a refusal then comes from the
  // source and not from a sound already held.
  CTWWaveSound missing, text, compressed;
  EXPECT_FALSE(missing.OpenResource(resources_, 4242));
  std::string dir = tarvo::test::MakeTempDir("waves");
  std::string bytes = WaveResource(133);
  std::string good = tarvo::path::FromHost(tarvo::test::WriteFile(dir + "/good.wav", bytes));
  // In a plain RIFF header byte 20 is the low byte of the format tag, after 12 bytes of RIFF and
  // WAVE and 8 of the fmt chunk's head. Setting it to 2 marks the data as ADPCM, which OpenFile
  // refuses.
  std::string adpcm = tarvo::path::FromHost(tarvo::test::WriteFile(dir + "/adpcm.wav", std::string(bytes).replace(20, 1, "\x02")));
  std::string plain = tarvo::path::FromHost(tarvo::test::WriteFile(dir + "/text.wav", "just text"));
  CTWWaveSound file;
  EXPECT_TRUE(file.OpenFile(good.c_str()));
  EXPECT_FALSE(compressed.OpenFile(adpcm.c_str()));
  EXPECT_FALSE(text.OpenFile(plain.c_str()));
  EXPECT_FALSE(file.IsPlaying());
  file.SetKey(good.c_str());
  EXPECT_STREQ(file.Key(), good.c_str());
}

// An application whose main window hears the player's sounds.
class WithMainWindow {
 public:
  // The class stays registered after its first use. A later RegisterClassA in the same process
  // fails, its result is ignored, and CreateWindowExA finds the class already there.
  WithMainWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SoundMain";
    RegisterClassA(&wc);
    main_.Attach(CreateWindowExA(0, "SoundMain", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    app_.m_pMainWnd = &main_;
  }
  // The application forgets the window before it is destroyed. Detach takes the handle out of
  // main_, so the CWnd destructor does not destroy it a second time.
  ~WithMainWindow() {
    app_.m_pMainWnd = nullptr;
    ::DestroyWindow(main_.Detach());
  }
  HWND Window() const { return main_.GetSafeHwnd(); }

 private:
  CWinApp app_{"Sounds"};
  CWnd main_;
};

TEST_F(Music, TheMainWindowHearsWhenTheMusicEndsAndCanPlayItAgain) {
  WithMainWindow app;
  EXPECT_EQ(player_.PlayMusic(second_.c_str()), 0u);
  MSG msg;
  // The frame's way: on a successful end the flag is cleared and the music played again.
  for (int round = 0; round < 2; ++round) {
    // GetMessageA waits for the notification, and the tick then stands at the end of the piece:
    // 1000 after t0_ in the first round, 2000 in the second.
    ASSERT_GT(GetMessageA(&msg, app.Window(), MM_MCINOTIFY, MM_MCINOTIFY), 0);
    EXPECT_EQ(msg.wParam, WPARAM{MCI_NOTIFY_SUCCESSFUL});
    EXPECT_EQ(GetTickCount() - t0_, 1000u * (round + 1));
    player_.m_bMusicPlaying = FALSE;
    player_.PlayMusic(second_.c_str());
  }
  // A new piece while one plays: the old one's notification is aborted.
  player_.PlayMusic(first_.c_str());
  // By now second_ has been started three times. Its third run, begun at t0_ + 2000, is the one
  // first_ cuts, which makes four entries in the record.
  ASSERT_GT(GetMessageA(&msg, app.Window(), MM_MCINOTIFY, MM_MCINOTIFY), 0);
  EXPECT_EQ(msg.wParam, WPARAM{MCI_NOTIFY_ABORTED});
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 4u);
  EXPECT_EQ(played[1].start, t0_ + 1000);
  EXPECT_EQ(played[2].start, t0_ + 2000);
  EXPECT_TRUE(played[2].cut);
  EXPECT_EQ(played[3].what, first_);
}

TEST_F(SoundPlayer, WaveObjectsOverlapUpToNineCopiesOfASound) {
  WithMainWindow app;
  // All nine start at the same tick, so none can end and free its place before the tenth call.
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(player_.PlayWaveResource(188, 0)) << i;
  EXPECT_FALSE(player_.PlayWaveResource(188, 0));  // all nine play
  EXPECT_TRUE(player_.PlayWaveResource(133, 0));   // another sound has its own object
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 10u);
  for (const Played& p : played) EXPECT_EQ(p.source, Source::Buffer);
  DWORD length = played[0].length;
  Sleep(length);
  // Ended: swept away, and played afresh.
  EXPECT_TRUE(player_.PlayWaveResource(188, 0));
  EXPECT_EQ(PlayedSounds().back().start, t0_ + length);
  // A file's wave object, stopped by name.
  std::string path = tarvo::path::FromHost(tarvo::test::WriteFile(tarvo::test::MakeTempDir("wave files") + "/Gong.wav",
                                                                  WaveResource(188)));
  // Looping keeps it sounding through the 5000 ms, so the end recorded is the tick of StopWave.
  // The second StopWave finds nothing by that name and returns false.
  EXPECT_TRUE(player_.PlayWaveFile(path.c_str(), DSBPLAY_LOOPING));
  Sleep(5000);
  EXPECT_FALSE(PlayedSounds().back().cut);
  EXPECT_TRUE(player_.StopWave(path.c_str()));
  EXPECT_TRUE(PlayedSounds().back().cut);
  EXPECT_EQ(PlayedSounds().back().end, t0_ + length + 5000);
  EXPECT_FALSE(player_.StopWave(path.c_str()));
}

TEST_F(SoundPlayer, WithoutAMainWindowAWaveObjectPlaysNothing) {
  EXPECT_FALSE(player_.PlayWaveResource(133, 0));
  EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(SoundPlayer, TheMusicLibraryIsAbsentAndItsForwardsGiveNothing) {
  // With the module hidden each forward returns 0. ResetHidden must follow, or the hiding would
  // reach into later tests.
  tarvo::modules::HideModule("DOZODoz.dll");
  EXPECT_EQ(player_.PlayLibraryMusic("a.mp3"), 0);
  EXPECT_EQ(player_.StopLibraryMusicByName("a.mp3"), 0);
  EXPECT_EQ(player_.SetLibraryVolume(50), 0);
  tarvo::modules::ResetHidden();
}

TEST_F(SoundPlayer, TheMusicLibraryLoadsForPlayingAndTakesTheForwards) {
  // The folder named here holds a library that logs its calls. The forwards return 7 once it is
  // loaded and 0 before, which tells the two states apart.
  setenv("TARVO_PATH", (tarvo::test::BinaryDir() + "/tests/music_modules").c_str(), 1);
  // Before anything plays the library is not loaded: stopping asks nothing of it.
  EXPECT_EQ(player_.StopLibraryMusicById(3), 0);
  EXPECT_EQ(player_.PlayLibraryMusic("C:\\Music\\a b.mp3"), 7);
  EXPECT_EQ(player_.StopLibraryMusicByName("C:\\Music\\a b.mp3"), 7);
  EXPECT_EQ(player_.StopLibraryMusicById(3), 7);
  // The log shows 250 arriving as 50, while the 99 of the call by name arrives unchanged.
  EXPECT_EQ(player_.SetLibraryVolume(250), 7);
  EXPECT_EQ(player_.SetLibraryVolumeByName("x", 99), 7);
  EXPECT_EQ(player_.CloseAllLibraryMusic(), 7);
  // GetModuleHandleA loads nothing itself, so a handle here shows that the player did.
  HMODULE library = GetModuleHandleA("DOZODoz.dll");
  ASSERT_NE(library, nullptr);
  auto log = reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(library, "TestLog")));
  // Each entry has a text and two numbers, blank or 0 where the call gives none. Init appears
  // once, ahead of PlayFile, and the stop made before loading left no entry.
  EXPECT_STREQ(log(),
               "Init(,0,0);PlayFile(C:\\Music\\a b.mp3,0,0);StopPlayName(C:\\Music\\a b.mp3,0,0);"
               "StopPlayID(,3,0);SetVolume(,50,0);SetVolumeF(x,99,0);CloseAll(,0,0);");
  unsetenv("TARVO_PATH");
}

}  // namespace
