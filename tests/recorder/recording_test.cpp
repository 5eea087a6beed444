// Recordings read back: the AVI file by our own reader and by ffprobe (stream, codec, rate, key
// frames, frame count, the first frame's pixels), a pause without a gap, and sound from the test's
// wave-input device merged into the video, with the merge's retry and failure, and wave input that
// fails to open or start.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

#include "media_devices.h"
#include "recorder_fixture.h"
#include "test_env.h"
#include "vfw.h"
#include "win_time.h"

using namespace rectest;
using namespace rekkam;

namespace {

constexpr COLORREF kBefore = RGB(200, 40, 40);
constexpr COLORREF kAfter = RGB(40, 40, 200);

struct VideoFacts {
  AVISTREAMINFOA info{};
  BITMAPINFOHEADER format{};
};

// What our own reader finds in a recorded file.
VideoFacts ReadBack(const std::string& winPath) {
  VideoFacts facts;
  AVIFileInit();
  PAVIFILE file = nullptr;
  EXPECT_EQ(AVIFileOpenA(&file, winPath.c_str(), OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM stream = nullptr;
  if (file && AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == AVIERR_OK) {
    AVIStreamInfoA(stream, &facts.info, sizeof facts.info);
    LONG size = sizeof facts.format;
    AVIStreamReadFormat(stream, 0, &facts.format, &size);
    AVIStreamRelease(stream);
  }
  if (file) AVIFileRelease(file);
  AVIFileExit();
  return facts;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Recording : public RecorderTest {
 protected:
  // A recording of the painted window that turns from kBefore to kAfter halfway.
  // `filled`: the frame positions between which the window changed colour. The capture thread
  // moves the clock on its own, so the fill is placed by the clock read around it.
  std::string RecordChangingWindow(Reports& reports, DWORD* recorded, std::pair<LONG, LONG>* filled = nullptr) {
    HWND window = Painted(kWindow, kBefore);
    const std::string path = Path("changing.avi");
    const DWORD begin = timeGetTime();
    EXPECT_EQ(Start(kWindow, Win(path), reports), 1);
    RecordFor(2000);
    const DWORD fillFrom = timeGetTime() - begin;
    Fill(window, RECT{0, 0, 200, 150}, kAfter);
    if (filled) *filled = {static_cast<LONG>(fillFrom * 8 / 1000), static_cast<LONG>((timeGetTime() - begin) * 8 / 1000)};
    RecordFor(2000);
    stop_(kStateIdle);
    *recorded = timeGetTime() - begin;
    EXPECT_EQ(reports.WaitFinal(), kRecordSaved);
    return path;
  }
};

TEST_F(Recording, TheVideoReadsBackAsVideoOneAtEightFramesASecond) {
  Reports reports;
  DWORD recorded = 0;
  const std::string path = RecordChangingWindow(reports, &recorded);
  const VideoFacts facts = ReadBack(Win(path));
  EXPECT_EQ(facts.info.fccType, streamtypeVIDEO);
  EXPECT_EQ(facts.info.fccHandler, mmioFOURCC('M', 'S', 'V', 'C'));
  EXPECT_EQ(facts.info.dwRate, 8u);
  EXPECT_EQ(facts.info.dwScale, 1u);
  // Video 1 codes whole 4 x 4 blocks: the 150 rows are padded to 152.
  EXPECT_EQ(facts.format.biWidth, 200);
  EXPECT_EQ(facts.format.biHeight, 152);
  // One frame position every 125 ms of the time recorded (the last pass may add one).
  EXPECT_NEAR(static_cast<double>(facts.info.dwLength), recorded * 8.0 / 1000.0, 3.0);

  const std::string stream = Probe(path, "stream=codec_type,codec_tag_string,r_frame_rate,width,height");
  EXPECT_NE(stream.find("codec_type=video"), std::string::npos) << stream;
  EXPECT_NE(stream.find("codec_tag_string=MSVC"), std::string::npos) << stream;
  EXPECT_NE(stream.find("r_frame_rate=8/1"), std::string::npos) << stream;
  EXPECT_NE(stream.find("width=200"), std::string::npos) << stream;
  EXPECT_EQ(Count(Probe(path, "stream=index"), "index="), 1);
}

// The packets of the video stream in order: each one's size and whether it is a key frame.
std::vector<std::pair<int, bool>> Packets(const std::string& path) {
  const std::string text = Probe(path, "packet=size,flags", "-select_streams v:0");
  std::vector<std::pair<int, bool>> packets;
  size_t at = 0;
  while ((at = text.find("size=", at)) != std::string::npos) {
    const int size = std::atoi(text.c_str() + at + 5);
    const size_t flags = text.find("flags=", at);
    if (flags == std::string::npos) break;
    packets.emplace_back(size, text[flags + 6] == 'K');
    at = flags;
  }
  return packets;
}

// Key frames come at least every 25 frames written, whether the codec was given the frames (a
// mark moving at every frame) or wrote them as "nothing changed" (a still window).
class KeyFrames : public Recording, public testing::WithParamInterface<bool> {};

TEST_P(KeyFrames, ComeAtLeastEveryTwentyFiveFramesWritten) {
  const bool moving = GetParam();
  HWND window = Painted(kWindow, kBefore);
  Reports reports;
  const std::string path = Path("keys.avi");
  ASSERT_EQ(Start(kWindow, Win(path), reports), 1);
  for (int i = 0; i < 64; ++i) {
    if (moving) Fill(window, RECT{i * 3, 20, i * 3 + 3, 40}, RGB(i * 4, 250 - i * 3, 90));
    RecordFor(125);
  }
  stop_(kStateIdle);
  ASSERT_EQ(reports.WaitFinal(), kRecordSaved);
  const std::vector<std::pair<int, bool>> packets = Packets(path);
  ASSERT_GT(packets.size(), 60u);
  EXPECT_TRUE(packets[0].second);
  size_t sinceKey = 0;
  for (size_t i = 1; i < packets.size(); ++i) {
    sinceKey = packets[i].second ? 0 : sinceKey + 1;
    EXPECT_LT(sinceKey, 25u) << "frame " << i;
  }
  // Not every frame a key frame: the codec coded the moving mark as changes.
  const auto keys = std::count_if(packets.begin(), packets.end(), [](const auto& p) { return p.second; });
  EXPECT_LE(keys, static_cast<long>(packets.size() / 25 + 1));
}

INSTANTIATE_TEST_SUITE_P(Window, KeyFrames, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Moving" : "Still"; });

// A frame without a change is not coded again: it is the codec's small frame for "nothing
// changed", and a player shows the picture before for it, for as long as the time recorded.
TEST_F(Recording, StillFramesPlayAsThePictureBeforeToTheEnd) {
  Reports reports;
  DWORD recorded = 0;
  std::pair<LONG, LONG> filled;
  const std::string path = RecordChangingWindow(reports, &recorded, &filled);
  const std::vector<std::pair<int, bool>> packets = Packets(path);
  EXPECT_NEAR(static_cast<double>(packets.size()), recorded * 8.0 / 1000.0, 3.0);
  // Besides the key frames and the new colour (a grab may catch the fill half done), only frames
  // of a few bytes. A key frame is a whole picture every 25 frames, and how many frames there are
  // depends on how far the capture thread moved the clock before the test thread stopped it.
  std::string big;
  for (size_t i = 0; i < packets.size(); ++i)
    if (!packets[i].second && packets[i].first >= 16) big += " " + std::to_string(i);
  EXPECT_LE(std::count(big.begin(), big.end(), ' '), 2) << "changed frames:" << big;
  const std::string rgb = AllFramesRgb(path);
  const size_t frame = 200u * 152u * 3u;
  ASSERT_EQ(rgb.size() % frame, 0u);
  const size_t frames = rgb.size() / frame;
  EXPECT_EQ(frames, packets.size());
  ASSERT_GT(frames, 20u);
  auto colourAt = [&](size_t n) {
    const auto* p = reinterpret_cast<const uint8_t*>(rgb.data() + n * frame + (20 * 200 + 20) * 3);
    return RGB(p[0], p[1], p[2]);
  };
  auto near = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetBValue(a) - GetBValue(b)) <= 8;
  };
  // A frame is placed by the clock when it was grabbed: before the fill began (a frame's margin for
  // the thread's start), or after it ended.
  ASSERT_GT(filled.first, 3);
  ASSERT_LT(static_cast<size_t>(filled.second) + 2, frames);
  for (size_t n : {size_t{1}, static_cast<size_t>(filled.first) - 2})
    EXPECT_TRUE(near(colourAt(n), kBefore)) << "frame " << n;
  for (size_t n : {static_cast<size_t>(filled.second) + 1, frames - 1})
    EXPECT_TRUE(near(colourAt(n), kAfter)) << "frame " << n;
}

TEST_F(Recording, TheFirstFrameHoldsTheScreenAndTheCursorIsDrawnIn) {
  HWND window = Painted(kWindow, kBefore);
  Fill(window, RECT{0, 0, 100, 150}, kAfter);
  SetCursorPos(kWindow.left + 150, kWindow.top + 100);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  Reports reports;
  const std::string path = Path("first.avi");
  ASSERT_EQ(Start(kWindow, Win(path), reports), 1);
  RecordFor(300);
  stop_(kStateIdle);
  ASSERT_EQ(reports.WaitFinal(), kRecordSaved);
  const std::vector<uint8_t> rgb = FirstFrameRgb(path);
  auto near = [&](int x, int y, COLORREF c) {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * 200 + x) * 3];
    return std::abs(p[0] - GetRValue(c)) <= 8 && std::abs(p[1] - GetGValue(c)) <= 8 && std::abs(p[2] - GetBValue(c)) <= 8;
  };
  ASSERT_EQ(rgb.size(), 200u * 152u * 3u);
  EXPECT_TRUE(near(100, 151, kBefore));  // the padding repeats the last row
  EXPECT_TRUE(near(10, 10, kAfter));
  EXPECT_TRUE(near(90, 140, kAfter));
  EXPECT_TRUE(near(110, 10, kBefore));
  EXPECT_TRUE(near(190, 60, kBefore));
  // The arrow's hot spot is its tip: its outline lies just below and right of the cursor point.
  int changed = 0;
  for (int y = 100; y < 112; ++y)
    for (int x = 150; x < 158; ++x) changed += !near(x, y, kBefore);
  EXPECT_GT(changed, 10);
}

TEST_F(Recording, APauseLeavesNoGapInTheTimeline) {
  Painted(kWindow, kBefore);
  Reports reports;
  const std::string path = Path("paused.avi");
  const DWORD begin = timeGetTime();
  ASSERT_EQ(Start(kWindow, Win(path), reports), 1);
  RecordFor(1500);
  EXPECT_EQ(pause_(1), 1);
  const DWORD pausedAt = timeGetTime();
  RecordFor(5000);
  // A stop while paused takes effect only once the pause is lifted.
  stop_(kStateIdle);
  RecordFor(500);
  EXPECT_TRUE(reports.Taken().empty());
  const DWORD paused = timeGetTime() - pausedAt;
  EXPECT_EQ(pause_(0), 0);
  EXPECT_EQ(reports.WaitFinal(), kRecordSaved);
  const DWORD recorded = timeGetTime() - begin - paused;
  const VideoFacts facts = ReadBack(Win(path));
  EXPECT_NEAR(static_cast<double>(facts.info.dwLength), recorded * 8.0 / 1000.0, 3.0);
  EXPECT_LT(facts.info.dwLength, 40u);
}

// A pause before the capture thread's second frame: the timeline goes on after the first frame
// instead of writing at its position again.
TEST_F(Recording, APauseRightAfterTheStartKeepsTheRecording) {
  Painted(kWindow, kBefore);
  Reports reports;
  const std::string path = Path("paused_at_once.avi");
  ASSERT_EQ(Start(kWindow, Win(path), reports), 1);
  EXPECT_EQ(pause_(1), 1);
  RecordFor(2000);
  const DWORD resumed = timeGetTime();
  EXPECT_EQ(pause_(0), 0);
  RecordFor(1500);
  stop_(kStateIdle);
  EXPECT_EQ(reports.WaitFinal(), kRecordSaved);
  const DWORD recorded = timeGetTime() - resumed;
  const VideoFacts facts = ReadBack(Win(path));
  EXPECT_NEAR(static_cast<double>(facts.info.dwLength), recorded * 8.0 / 1000.0, 3.0);
  EXPECT_GE(facts.info.dwLength, 8u);
}

// Sound the test's device hears: a ramp, so that every byte tells where it came from.
std::string Ramp(size_t bytes) {
  std::string s(bytes, 0);
  for (size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return s;
}

class SoundRecording : public RecorderTest {
 protected:
  // Records the window with sound: `buffers` whole buffers (4,000 bytes) and a part of one heard.
  std::string RecordWithSound(Reports& reports, int buffers, std::string* heard) {
    Painted(kWindow, kBefore);
    const std::string path = Path("sound.avi");
    EXPECT_EQ(Start(kWindow, Win(path), reports, 1), 1);
    for (int i = 0; i < 2000 && !tarvo::media::WaveInputStarted(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(tarvo::media::WaveInputStarted());
    *heard = Ramp(static_cast<size_t>(buffers) * 4000 + 1000);
    tarvo::media::FeedWaveInput(heard->data(), heard->size());
    const std::string wav = tempFolder_ + "/~temp001.wav";
    const auto wanted = static_cast<uintmax_t>(46 + buffers * 4000);
    for (int i = 0; i < 5000 && (!std::filesystem::exists(wav) || std::filesystem::file_size(wav) < wanted); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The WAV so far: the whole format as "fmt ", then the buffers heard, in order.
    const std::string bytes = tarvo::test::ReadFile(wav);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(12, 8), std::string("fmt \x12\0\0\0", 8));
    EXPECT_EQ(bytes.substr(38, 4), "data");
    EXPECT_EQ(bytes.substr(46), heard->substr(0, static_cast<size_t>(buffers) * 4000));
    RecordFor(1000);
    stop_(kStateIdle);
    return path;
  }
};

TEST_F(SoundRecording, TheMergedFileHoldsTheVideoAndTheSoundHeard) {
  tarvo::media::OfferAudioTags({WAVE_FORMAT_PCM});
  Reports reports;
  std::string heard;
  const std::string path = RecordWithSound(reports, 5, &heard);
  ASSERT_EQ(reports.WaitFinal(), kRecordSaved);
  const std::string streams = Probe(path, "stream=codec_type,codec_name,sample_rate,channels");
  EXPECT_NE(streams.find("codec_type=video"), std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_type=audio"), std::string::npos) << streams;
  EXPECT_NE(streams.find("sample_rate=22050"), std::string::npos) << streams;
  EXPECT_NE(streams.find("channels=2"), std::string::npos) << streams;
  // Whole buffers only: the part of a buffer still queued at the stop is dropped.
  EXPECT_EQ(AudioPcm(path), heard.substr(0, 5 * 4000));
  // The temporary files are gone.
  EXPECT_TRUE(std::filesystem::is_empty(tempFolder_));
}

TEST_F(SoundRecording, TheSoundIsCompressedInTheBestFormatSuggested) {
  Reports reports;
  std::string heard;
  const std::string path = RecordWithSound(reports, 6, &heard);
  ASSERT_EQ(reports.WaitFinal(), kRecordSaved);
  const std::string streams = Probe(path, "stream=codec_type,codec_name");
  EXPECT_NE(streams.find("codec_name=mp3"), std::string::npos) << streams;
}

TEST_F(SoundRecording, AFailedSaveIsRetriedInTheSoundsOwnFormat) {
  tarvo::media::FailNextAviSaves(1);
  Reports reports;
  std::string heard;
  const std::string path = RecordWithSound(reports, 3, &heard);
  ASSERT_EQ(reports.WaitFinal(), kRecordSaved);
  const std::string streams = Probe(path, "stream=codec_type,codec_name");
  EXPECT_NE(streams.find("codec_name=pcm_s16le"), std::string::npos) << streams;
  EXPECT_EQ(AudioPcm(path), heard.substr(0, 3 * 4000));
}

TEST_F(SoundRecording, AFailedMergeWithoutASuggestedFormatKeepsTheVideoAlone) {
  tarvo::media::OfferAudioTags({});
  tarvo::media::FailNextAviSaves(1);
  Reports reports;
  std::string heard;
  const std::string path = RecordWithSound(reports, 2, &heard);
  EXPECT_EQ(reports.WaitFinal(), kRecordMergeFailed);
  const std::string streams = Probe(path, "stream=codec_type");
  EXPECT_EQ(streams, "codec_type=video\n");
  EXPECT_TRUE(std::filesystem::is_empty(tempFolder_));
}

TEST_F(RecorderTest, WithoutStereoSixteenBitInputTheSoundIsDroppedAndTheVideoSaved) {
  tarvo::media::InstallTestWaveInput(WAVE_FORMAT_1M08 | WAVE_FORMAT_4S16);
  Painted(kWindow, kBefore);
  Reports reports;
  const std::string path = Path("quiet.avi");
  ASSERT_EQ(Start(kWindow, Win(path), reports, 1), 1);
  RecordFor(500);
  stop_(kStateIdle);
  EXPECT_EQ(reports.WaitFinal(), kRecordSaved);
  ASSERT_EQ(reports.Taken().size(), 2u);
  EXPECT_EQ(reports.Taken()[0].code, kRecordNoSoundInput);
  EXPECT_EQ(Probe(path, "stream=codec_type"), "codec_type=video\n");
  EXPECT_TRUE(std::filesystem::is_empty(tempFolder_));
}

// Wave input that cannot be opened or started drops the sound (15) and the video goes on: the
// buffers already queued are handed back for good, not queued again while the device resets.
class WaveInputFailure : public RecorderTest, public testing::WithParamInterface<tarvo::media::WaveInCall> {};

TEST_P(WaveInputFailure, DropsTheSoundAndTheVideoGoesOn) {
  tarvo::media::FailNextWaveInCall(GetParam());
  Painted(kWindow, kBefore);
  Reports reports;
  const std::string path = Path("no_input.avi");
  const DWORD begin = timeGetTime();
  ASSERT_EQ(Start(kWindow, Win(path), reports, 1), 1);
  RecordFor(2000);
  stop_(kStateIdle);
  EXPECT_EQ(reports.WaitFinal(), kRecordSaved);
  const DWORD recorded = timeGetTime() - begin;
  const auto taken = reports.Taken();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].code, kRecordWaveInFailed);
  EXPECT_NE(taken[0].thread, GetCurrentThreadId());
  EXPECT_EQ(Probe(path, "stream=codec_type"), "codec_type=video\n");
  const VideoFacts facts = ReadBack(Win(path));
  EXPECT_NEAR(static_cast<double>(facts.info.dwLength), recorded * 8.0 / 1000.0, 3.0);
  EXPECT_GE(facts.info.dwLength, 8u);
  EXPECT_TRUE(std::filesystem::is_empty(tempFolder_));
}

INSTANTIATE_TEST_SUITE_P(Call, WaveInputFailure,
                         testing::Values(tarvo::media::WaveInCall::kOpen, tarvo::media::WaveInCall::kStart),
                         [](const testing::TestParamInfo<tarvo::media::WaveInCall>& i) {
                           return i.param == tarvo::media::WaveInCall::kOpen ? "Open" : "Start";
                         });

}  // namespace
