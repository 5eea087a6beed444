// The recorder library's exports: refusals on the caller's thread, the states StopRecord sets,
// the silent state, failing recordings and their codes, unloading while recording, and the DIB arithmetic.
#include <filesystem>

#include "dib_layout.h"
#include "gdi_surface.h"
#include "media_devices.h"
#include "recorder_fixture.h"
#include "vfw.h"
#include "worker_clock.h"

using namespace rectest;
using namespace rekkam;

namespace {

// These tests call the recorder's start and stop exports and judge them by the codes that reach a
// Reports object, the thread each code came on, and the files left behind. A refused start reports
// on the caller's thread before it returns, so Taken can be read at once. The outcome of an
// accepted start comes from the capture thread, so tests wait for it with WaitFinal or by
// unloading the library. Refusals and failures are tables of rows run through one test body each;
// the last test checks bitmap arithmetic without any recording.
struct Refusal {
  const char* what;
  RECT rect;
  bool failThread;
  int code;
};

class Refusals : public RecorderTest, public testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, AreReportedOnTheCallersThreadBeforeStartReturnsZero) {
  const Refusal& c = GetParam();
  Reports reports;
  // The row that uses this has a valid 50 x 50 rectangle, so the missing thread is the only reason
  // left to refuse.
  if (c.failThread) tarvo::threads::FailNextThreads(1);
  EXPECT_EQ(Start(c.rect, Win(Path("a.avi")), reports), 0);
  const auto taken = reports.Taken();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].code, c.code);
  EXPECT_EQ(taken[0].thread, GetCurrentThreadId());
  EXPECT_FALSE(std::filesystem::exists(Path("a.avi")));
}

// WhollyLeftOfZero has a positive size, 70 x 80, yet counts as empty because none of it lies at or
// right of x = 0. BottomAboveTop has a width of 50 but a height of 10 - 90 = -80.
INSTANTIATE_TEST_SUITE_P(Table, Refusals,
                         testing::Values(Refusal{"ZeroWidth", {50, 50, 50, 90}, false, kRecordEmptyRect},
                                         Refusal{"WhollyLeftOfZero", {-80, 10, -10, 90}, false, kRecordEmptyRect},
                                         Refusal{"BottomAboveTop", {10, 90, 60, 10}, false, kRecordEmptyRect},
                                         Refusal{"NoThread", {10, 10, 60, 60}, true, kRecordNoThread}),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.what; });

TEST_F(RecorderTest, AStartWhileRecordingIsRefusedToTheNewCallerWhoGetsTheFinalReport) {
  Painted(kWindow, RGB(0, 128, 0));
  Reports first, second;
  ASSERT_EQ(Start(kWindow, Win(Path("a.avi")), first), 1);
  // Though refused, this call redirects the running recording's reports to its own callback. That
  // is why the first caller hears nothing and the second gets the final code.
  EXPECT_EQ(Start(kWindow, Win(Path("b.avi")), second), 0);
  ASSERT_EQ(second.Taken().size(), 1u);
  EXPECT_EQ(second.Taken()[0].code, kRecordBusy);
  EXPECT_EQ(second.Taken()[0].thread, GetCurrentThreadId());
  RecordFor(500);
  EXPECT_EQ(stop_(kStateIdle), kStateIdle);
  EXPECT_EQ(second.WaitFinal(), kRecordSaved);
  // The first entry is the busy refusal made on this thread; the last is the final code, which
  // WaitFinal accepts only from another thread.
  EXPECT_NE(second.Taken().back().thread, GetCurrentThreadId());
  EXPECT_TRUE(first.Taken().empty());
  EXPECT_TRUE(std::filesystem::exists(Path("a.avi")));
  EXPECT_FALSE(std::filesystem::exists(Path("b.avi")));
}

TEST_F(RecorderTest, StopRecordOutsideZeroToTwoChangesNothing) {
  Painted(kWindow, RGB(0, 128, 0));
  Reports reports;
  ASSERT_EQ(Start(kWindow, Win(Path("a.avi")), reports), 1);
  EXPECT_EQ(stop_(5), 5);
  EXPECT_EQ(stop_(-1), -1);
  RecordFor(400);
  EXPECT_TRUE(reports.Taken().empty());
  Reports other;
  // The busy refusal shows that 5 and -1 left the recording running. It also moves the final
  // report to this caller, so the wait below is on other, not on reports.
  EXPECT_EQ(Start(kWindow, Win(Path("b.avi")), other), 0);  // still recording
  EXPECT_EQ(other.Taken().at(0).code, kRecordBusy);
  stop_(kStateIdle);
  EXPECT_EQ(other.WaitFinal(), kRecordSaved);
}

TEST_F(RecorderTest, StateOneWithoutARecordingRefusesUntilSetBack) {
  Reports reports;
  // This sets the state with no capture thread behind it. Start goes by the state alone and
  // answers busy until it is set back to idle.
  EXPECT_EQ(stop_(kStateRecording), kStateRecording);
  EXPECT_EQ(Start(kWindow, Win(Path("a.avi")), reports), 0);
  EXPECT_EQ(reports.Taken().at(0).code, kRecordBusy);
  stop_(kStateIdle);
  Painted(kWindow, RGB(0, 128, 0));
  EXPECT_EQ(Start(kWindow, Win(Path("a.avi")), reports), 1);
  stop_(kStateIdle);
  EXPECT_EQ(reports.WaitFinal(), kRecordSaved);
}

TEST_F(RecorderTest, TheSilentStateFinishesTheFileWithoutAnyReport) {
  Painted(kWindow, RGB(0, 0, 128));
  Reports reports;
  ASSERT_EQ(Start(kWindow, Win(Path("a.avi")), reports), 1);
  RecordFor(600);
  EXPECT_EQ(stop_(kStateSilent), kStateSilent);
  // Still silent for the next caller's refusal.
  Reports next;
  // An empty rectangle would normally be reported before Start returns, so no entry in next shows
  // that the silence covers refusals too.
  EXPECT_EQ(Start(RECT{5, 5, 5, 5}, Win(Path("b.avi")), next), 0);
  // Once this returns, no report can still be on its way and the file is finished, so the checks
  // below need no wait. The handle is cleared so that TearDown does not free the library a second
  // time.
  FreeLibrary(library_);  // waits for the capture thread
  library_ = nullptr;
  EXPECT_TRUE(reports.Taken().empty());
  EXPECT_TRUE(next.Taken().empty());
  EXPECT_NE(Probe(Path("a.avi"), "stream=codec_tag_string"), "");
  EXPECT_NE(Probe(Path("a.avi"), "stream=codec_tag_string").find("MSVC"), std::string::npos);
}

TEST_F(RecorderTest, UnloadingWhileRecordingEndsTheRecordingSilently) {
  Painted(kWindow, RGB(0, 0, 128));
  Reports reports;
  ASSERT_EQ(Start(kWindow, Win(Path("a.avi")), reports), 1);
  RecordFor(300);
  // No stop comes first: unloading itself has to end the capture thread and complete the file.
  FreeLibrary(library_);
  library_ = nullptr;
  EXPECT_TRUE(reports.Taken().empty());
  EXPECT_NE(Probe(Path("a.avi"), "stream=codec_tag_string").find("MSVC"), std::string::npos);
}

TEST_F(RecorderTest, AFileThatCannotBeOpenedIsCodeNineAndTheNextStartIsAccepted) {
  Painted(kWindow, RGB(0, 0, 128));
  Reports reports;
  // Start still returns 1, because the file is opened later on the capture thread; the failure
  // arrives only as a report from there.
  ASSERT_EQ(Start(kWindow, Win(Path("missing/a.avi")), reports), 1);
  EXPECT_EQ(reports.WaitFinal(), kRecordOpenFailed);
  EXPECT_NE(reports.Taken()[0].thread, GetCurrentThreadId());
  Reports next;
  ASSERT_EQ(Start(kWindow, Win(Path("b.avi")), next), 1);
  stop_(kStateIdle);
  EXPECT_EQ(next.WaitFinal(), kRecordSaved);
}

// What makes a recording fail once it has started, each with its one final code from the capture
// thread, after which the next start is accepted.
enum class Cause { kNoMemoryForTheFirstFrame, kNoStream, kNoCodec, kFormatRefused, kDiskFull };

struct Failure {
  // It doubles as the test's name suffix, so it must be unique and hold no spaces or punctuation.
  const char* what;
  Cause cause;
  int code;
  bool fileLeft;  // the file opened before the failure stays, as far as it was written
};

class Failures : public RecorderTest, public testing::WithParamInterface<Failure> {};

TEST_P(Failures, EndTheRecordingWithTheirCodeAndTheNextStartIsAccepted) {
  const Failure& c = GetParam();
  Painted(kWindow, RGB(0, 0, 128));
  // Faults are armed before Start because the capture thread may reach its first frame at once.
  // The memory limit of 100,000 bytes is below the 120,000 that one frame's pixels take.
  switch (c.cause) {
    // A frame of the window is 200 x 150 x 4 bytes after its header.
    case Cause::kNoMemoryForTheFirstFrame: tarvo::memory::LimitGlobalBlocks(100000); break;
    case Cause::kNoStream: tarvo::media::FailNextVideoCall(tarvo::media::VideoCall::kCreateStream); break;
    case Cause::kNoCodec: tarvo::media::SetVideoCodecInstalled(false); break;
    case Cause::kFormatRefused: tarvo::media::FailNextVideoCall(tarvo::media::VideoCall::kSetFormat); break;
    case Cause::kDiskFull: break;
  }
  // On Linux, /dev/full opens normally but every write fails for lack of space, so this case needs
  // no armed fault.
  const std::string path = c.cause == Cause::kDiskFull ? "/dev/full" : Path("a.avi");
  Reports reports;
  const DWORD began = timeGetTime();
  ASSERT_EQ(Start(kWindow, Win(path), reports), 1);
  EXPECT_EQ(reports.WaitFinal(), c.code);
  // Each is found at the first frame, before the capture thread's first pause moved the clock.
  EXPECT_LT(timeGetTime() - began, 100u);
  const auto taken = reports.Taken();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_NE(taken[0].thread, GetCurrentThreadId());
  // The device node exists whatever the recorder does, so fileLeft says nothing for that row.
  if (c.cause != Cause::kDiskFull) {
    EXPECT_EQ(std::filesystem::exists(path), c.fileLeft);
  }

  // The memory limit and the missing codec last until reset, while the faults set for the next
  // call were used up by the first recording.
  tarvo::memory::LimitGlobalBlocks(0);
  tarvo::media::SetVideoCodecInstalled(true);
  Reports next;
  ASSERT_EQ(Start(kWindow, Win(Path("b.avi")), next), 1);
  RecordFor(300);
  stop_(kStateIdle);
  EXPECT_EQ(next.WaitFinal(), kRecordSaved);
  EXPECT_NE(Probe(Path("b.avi"), "stream=codec_tag_string").find("MSVC"), std::string::npos);
}

// Only the memory row leaves no file: the first frame is grabbed before the file is opened, and
// the other causes strike after that.
INSTANTIATE_TEST_SUITE_P(
    Table, Failures,
    testing::Values(Failure{"NoMemoryForTheFirstFrame", Cause::kNoMemoryForTheFirstFrame, kRecordGrabFailed, false},
                    Failure{"NoStream", Cause::kNoStream, kRecordStreamFailed, true},
                    Failure{"NoVideoOneCodec", Cause::kNoCodec, kRecordCompressFailed, true},
                    Failure{"FormatRefused", Cause::kFormatRefused, kRecordFormatFailed, true},
                    Failure{"DiskFull", Cause::kDiskFull, kRecordWriteFailed, true}),
    [](const testing::TestParamInfo<Failure>& info) { return info.param.what; });

// A grab that fails halfway ends the recording with 5; the file keeps the frames written before.
TEST_F(RecorderTest, AGrabFailingWhileRecordingIsCodeFiveAndKeepsTheFramesBefore) {
  Painted(kWindow, RGB(0, 0, 128));
  Reports reports;
  ASSERT_EQ(Start(kWindow, Win(Path("a.avi")), reports), 1);
  RecordFor(1000);
  tarvo::gdi::FailNextPixelReads(1);
  // No stop is sent; the failed grab must end the recording by itself.
  EXPECT_EQ(reports.WaitFinal(), kRecordGrabFailed);
  EXPECT_EQ(reports.Taken().size(), 1u);
  const std::string frames = Probe(Path("a.avi"), "stream=codec_tag_string,nb_read_frames", "-count_frames");
  EXPECT_NE(frames.find("codec_tag_string=MSVC"), std::string::npos) << frames;
  const size_t at = frames.find("nb_read_frames=");
  ASSERT_NE(at, std::string::npos) << frames;
  // The offset 15 skips the length of "nb_read_frames=". At eight frames a second, 1000 ms gives
  // about 8 frames, and 7 leaves a margin of one.
  EXPECT_GE(std::atoi(frames.c_str() + at + 15), 7);
}

TEST_F(RecorderTest, AnOldVideoLibraryIsCodeThree) {
  tarvo::media::SetVideoForWindowsVersion(0x01090000);
  Reports reports;
  // The version is checked on the capture thread, so the start is accepted, but before the file is
  // opened, so none appears.
  ASSERT_EQ(Start(kWindow, Win(Path("a.avi")), reports), 1);
  EXPECT_EQ(reports.WaitFinal(), kRecordOldVfw);
  EXPECT_FALSE(std::filesystem::exists(Path("a.avi")));
}

TEST_F(RecorderTest, TheTemporaryNameMovesOnWhenTheFixedOneIsTaken) {
  // A folder of the fixed name cannot be created as a file: the recording goes on under another.
  std::filesystem::create_directories(tempFolder_ + "/~temp.avi");
  Painted(kWindow, RGB(0, 0, 128));
  Reports reports;
  tarvo::media::RemoveTestWaveInput();
  tarvo::media::InstallTestWaveInput(0);  // no stereo 16-bit input: the video goes on alone
  ASSERT_EQ(Start(kWindow, Win(Path("a.avi")), reports, 1), 1);
  RecordFor(300);
  stop_(kStateIdle);
  EXPECT_EQ(reports.WaitFinal(), kRecordSaved);
  // The dropped sound is reported first and does not end the recording; WaitFinal skips that code
  // and returns the later one.
  EXPECT_EQ(reports.Taken().front().code, kRecordNoSoundInput);
  EXPECT_TRUE(std::filesystem::exists(Path("a.avi")));
  // The temporary file is gone again, the blocking folder stays.
  int left = 0;
  // Each regular file adds 1 and the blocking folder adds 0, so only a temporary file left behind
  // would raise the count.
  for (const auto& e : std::filesystem::directory_iterator(tempFolder_)) left += e.is_regular_file();
  EXPECT_EQ(left, 0);
}

TEST(DibLayout, RowsArePaddedToFourBytesAndSmallDepthsHaveAColourTable) {
  // A row's bytes are rounded up to a multiple of 4, then multiplied by the height. For 3 x 2 at
  // 24 bits, 9 bytes become 12, giving 24; for 799 pixels, 2397 become 2400. Rows at 32 bits need
  // no padding, so 799 pixels stay at 3196. Only the 8-bit cases expect colours, 256 of them.
  struct Case {
    int width, height, depth;
    uint32_t image, colours;
  } cases[] = {
      {1, 1, 8, 4, 256},      {3, 2, 8, 8, 256},      {799, 3, 8, 3 * 800, 256}, {1, 1, 16, 4, 0},
      {3, 2, 16, 16, 0},      {799, 3, 16, 3 * 1600, 0}, {1, 1, 24, 4, 0},       {3, 2, 24, 24, 0},
      {799, 3, 24, 3 * 2400, 0}, {1, 1, 32, 4, 0},    {799, 3, 32, 3 * 3196, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.depth);
    EXPECT_EQ(DibImageSize(c.width, c.height, c.depth), c.image);
    EXPECT_EQ(DibColours(c.depth), c.colours);
  }
}

}  // namespace
