// DirectSound buffers (written, played once or looping, duplicated, stopped) and RIFF reading
// through mmio, from memory and from files.
#include <gtest/gtest.h>

#include <cstring>

#include "dsound.h"
#include "media_bytes.h"
#include "media_record.h"
#include "test_env.h"
#include "user_recorder.h"
#include "windows.h"

namespace {

using tarvo::media::PlayedSounds;

// 8 kHz, 16-bit mono: 16 bytes a millisecond.
WAVEFORMATEX Format16() { return WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0}; }

// Fixture giving each test its own device, window and emptied record of played sounds. The tests
// compare positions and times exactly, which holds only while the clock moves by what they Sleep,
// so a wait added to a test shifts every number after it.
class DirectSound : public testing::Test {
 protected:
  // The start time is read last, after the device and window exist, so that record entries can be
  // compared with t0_ plus the milliseconds slept.
  void SetUp() override {
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds_, nullptr), DS_OK);
    window_ = CreateWindowExA(0, tarvo::test::Recorder::Class(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    tarvo::media::ClearPlayed();
    t0_ = GetTickCount();
  }
  void TearDown() override {
    ds_->Release();
    DestroyWindow(window_);
  }

  // Makes a static buffer in the 16-byte-a-millisecond format, so 1600 bytes last 100 ms. The
  // caller releases it.
  LPDIRECTSOUNDBUFFER Buffer(DWORD bytes) {
    WAVEFORMATEX f = Format16();
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC, bytes, 0, &f};
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    return b;
  }
  static DWORD Status(LPDIRECTSOUNDBUFFER b) {
    // Starts at a value that is no expected status, so a GetStatus that writes nothing cannot pass
    // for 0, the stopped state.
    DWORD s = 0xFF;
    b->GetStatus(&s);
    return s;
  }

  LPDIRECTSOUND ds_ = nullptr;
  HWND window_ = nullptr;
  DWORD t0_ = 0;
};

TEST_F(DirectSound, ABufferPlaysOnceThroughByTheClockOnlyWithACooperativeWindow) {
  LPDIRECTSOUNDBUFFER b = Buffer(1600);  // 100 ms
  // Playing is refused until a cooperative level is set. The null window on the next line is
  // refused too, so the level is still unset when the real window is given.
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_PRIOLEVELNEEDED);
  EXPECT_EQ(ds_->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
  ASSERT_EQ(ds_->SetCooperativeLevel(window_, DSSCL_NORMAL), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
  Sleep(25);
  DWORD play = 0, write = 0;
  b->GetCurrentPosition(&play, &write);
  // 25 ms at 16 bytes each.
  EXPECT_EQ(play, 400u);
  // 25 + 75 reaches the full 100 ms, the first moment at which the buffer counts as ended.
  Sleep(75);
  EXPECT_EQ(Status(b), 0u);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);  // a finished buffer plays again from the start
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].source, tarvo::media::Source::Buffer);
  EXPECT_EQ(played[0].length, 100u);
  // It ran to its end, so the entry is not marked as cut.
  EXPECT_FALSE(played[0].cut);
  b->Release();
}

TEST_F(DirectSound, LoopsAndDuplicatesPlayTogetherUntilStopped) {
  ds_->SetCooperativeLevel(window_, DSSCL_NORMAL);
  LPDIRECTSOUNDBUFFER b = Buffer(1600);
  LPDIRECTSOUNDBUFFER copy = nullptr;
  ASSERT_EQ(ds_->DuplicateSoundBuffer(b, &copy), DS_OK);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // Sets the two apart: the loop starts at 0 ms and the copy at 50 ms, which the start times in
  // the record must show.
  Sleep(50);
  EXPECT_EQ(Status(copy), 0u);  // its own state
  ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
  // Now at 250 ms. The copy ended by itself at 150, while the loop has no end of its own.
  Sleep(200);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  EXPECT_EQ(Status(copy), 0u);
  DWORD play = 0;
  // The position is the place inside the loop, not the total played: 250 ms leaves 50 after two
  // full rounds, and 50 * 16 is 800.
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 800u);  // 250 ms into a 100 ms loop
  EXPECT_EQ(b->Stop(), DS_OK);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 800u);  // stays where it stopped
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 2u);
  // A loop is recorded with an endless length, so only Stop gives it an end, and that counts as a
  // cut.
  EXPECT_EQ(played[0].length, INFINITE);
  EXPECT_TRUE(played[0].cut);
  EXPECT_EQ(played[0].end, t0_ + 250);
  EXPECT_EQ(played[1].start, t0_ + 50);
  EXPECT_FALSE(played[1].cut);
  // Playing on from the stop, then released while playing: cut there.
  b->Play(0, 0, 0);
  Sleep(10);
  b->Release();
  // The length is what was left at the start of this play: 1600 - 800 bytes, or 50 ms. It is not
  // the 10 ms that sounded before the release.
  EXPECT_EQ(PlayedSounds().back().length, 50u);
  EXPECT_TRUE(PlayedSounds().back().cut);
  copy->Release();
}

TEST_F(DirectSound, LockGivesTheBytesInTwoPiecesWhenTheRangeWraps) {
  LPDIRECTSOUNDBUFFER b = Buffer(64);
  LPDIRECTSOUNDBUFFER copy = nullptr;
  // Duplicated before anything is written, so the bytes seen through the copy later can only come
  // from shared memory, not from a copy made at this point.
  ds_->DuplicateSoundBuffer(b, &copy);
  void *p1 = nullptr, *p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // 48 + 32 runs 16 bytes past the end of 64: the first piece covers 48 to 63, the second 0 to 15.
  ASSERT_EQ(b->Lock(48, 32, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 16u);
  EXPECT_EQ(n2, 16u);
  std::memset(p1, 1, n1);
  std::memset(p2, 2, n2);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // The duplicate shares the bytes.
  void* all = nullptr;
  DWORD allBytes = 0;
  // The flag asks for the whole buffer, so a length of 0 is accepted, and no second piece is
  // needed because the range cannot wrap.
  ASSERT_EQ(copy->Lock(0, 0, &all, &allBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
  ASSERT_EQ(allBytes, 64u);
  // Byte 0 was written through the second, wrapped piece and byte 63 through the first.
  EXPECT_EQ(static_cast<uint8_t*>(all)[0], 2);
  EXPECT_EQ(static_cast<uint8_t*>(all)[63], 1);
  // The offset must lie inside the buffer, so 64 is already too far, and a range may not be longer
  // than the buffer.
  EXPECT_EQ(b->Lock(64, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 65, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  copy->Release();
  b->Release();
}

TEST_F(DirectSound, BadBufferDescriptionsAreRefused) {
  WAVEFORMATEX good = Format16(), compressed = good, odd = good;
  compressed.wFormatTag = 2;
  // 8000 samples of 2 bytes make 16000 bytes a second, so this rate contradicts the other fields.
  odd.nAvgBytesPerSec = 1234;
  // Each row is refused for the reason it is named after. A sample takes 2 bytes, so 1601 would
  // split one, while 2 bytes hold a whole sample and are still too few for a buffer.
  struct Case {
    const char* name;
    DSBUFFERDESC desc;
    HRESULT result;
  } cases[] = {
      {"size field", {12, 0, 1600, 0, &good}, DSERR_INVALIDPARAM},
      {"primary", {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr}, DSERR_UNSUPPORTED},
      {"no format", {sizeof(DSBUFFERDESC), 0, 1600, 0, nullptr}, DSERR_INVALIDPARAM},
      {"compressed", {sizeof(DSBUFFERDESC), 0, 1600, 0, &compressed}, DSERR_INVALIDPARAM},
      {"inconsistent", {sizeof(DSBUFFERDESC), 0, 1600, 0, &odd}, DSERR_INVALIDPARAM},
      {"too small", {sizeof(DSBUFFERDESC), 0, 2, 0, &good}, DSERR_INVALIDPARAM},
      {"half a sample", {sizeof(DSBUFFERDESC), 0, 1601, 0, &good}, DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    LPDIRECTSOUNDBUFFER b = reinterpret_cast<LPDIRECTSOUNDBUFFER>(1);
    EXPECT_EQ(ds_->CreateSoundBuffer(&c.desc, &b, nullptr), c.result) << c.name;
  }
  LPDIRECTSOUND other = nullptr;
  int device = 0;
  // A non-null first argument asks for a particular device instead of the default one. The refusal
  // must leave the result null.
  EXPECT_EQ(DirectSoundCreate(&device, &other, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(other, nullptr);
}

TEST(Mmio, ChunksOfAWaveAreFoundInMemoryAndInAFile) {
  // 100 frames of 2 bytes after a 44-byte header: 244 bytes in all.
  std::string wave = tarvo::test::WaveBytes(8000, 1, 16, 100);
  std::string path = tarvo::test::WriteFile(tarvo::test::MakeTempDir("mmio") + "/a.wav", wave);
  std::string winPath = tarvo::path::FromHost(path);
  // The same checks run on both kinds of opening, so a memory image and a file must give the same
  // sizes, offsets and errors.
  for (bool memory : {true, false}) {
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = wave.data();
    info.cchBuffer = static_cast<LONG>(wave.size());
    HMMIO f = memory ? mmioOpenA(nullptr, &info, MMIO_READ) : mmioOpenA(winPath.data(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(f, nullptr) << memory;
    MMCKINFO riff{}, ck{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(f, &riff, nullptr, MMIO_FINDRIFF), 0u);
    // A RIFF size leaves out the chunk's own id and size field: 244 - 8 is 236.
    EXPECT_EQ(riff.cksize, wave.size() - 8);
    ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
    ASSERT_EQ(mmioDescend(f, &ck, &riff, MMIO_FINDCHUNK), 0u);
    WAVEFORMATEX fmt{};
    EXPECT_EQ(mmioRead(f, reinterpret_cast<CHAR*>(&fmt), 16), 16);
    EXPECT_EQ(fmt.nSamplesPerSec, 8000u);
    // Leaves the format chunk, so that the next search starts at a chunk header.
    EXPECT_EQ(mmioAscend(f, &ck, 0), 0u);
    ck.ckid = mmioFOURCC('L', 'I', 'S', 'T');
    // A failed search must not use up the chunks it passed: the sound is still found by the next
    // one.
    EXPECT_EQ(mmioDescend(f, &ck, &riff, MMIO_FINDCHUNK), DWORD{MMIOERR_CHUNKNOTFOUND});
    ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioDescend(f, &ck, &riff, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(ck.cksize, 200u);
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header.
    EXPECT_EQ(ck.dwDataOffset, 44u);
    std::string sound(300, 'x');
    EXPECT_EQ(mmioRead(f, sound.data(), 300), 200);  // to the end of the file
    EXPECT_EQ(mmioSeek(f, 0, SEEK_CUR), static_cast<LONG>(wave.size()));
    // Seeking beyond the end fails instead of extending the file.
    EXPECT_EQ(mmioSeek(f, 1, SEEK_END), -1);
    EXPECT_EQ(mmioClose(f, 0), 0u);
  }
  MMIOINFO info{};
  // Files are read, or written anew (tests/recorder's WAV writer); never rewritten in place.
  EXPECT_EQ(mmioOpenA(winPath.data(), &info, MMIO_READWRITE), nullptr);
  // The null handle does not say why the opening failed; the reason comes back in the info
  // structure.
  EXPECT_EQ(info.wErrorRet, UINT{MMIOERR_ACCESSDENIED});
  EXPECT_EQ(mmioOpenA(winPath.data(), &info, MMIO_WRITE), nullptr);
  EXPECT_EQ(info.wErrorRet, UINT{MMIOERR_ACCESSDENIED});
  std::string missing = winPath + ".gone";
  EXPECT_EQ(mmioOpenA(missing.data(), &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, UINT{MMIOERR_CANNOTOPEN});
}

}  // namespace
