// The recorder tests' shared part: loading the library, collecting reports, the painted window,
// and ffprobe / ffmpeg reading what was recorded.
#include "recorder_fixture.h"

#include <cstdio>
#include <filesystem>
#include <thread>

#include "gdi_surface.h"
#include "media_devices.h"
#include "test_env.h"
#include "win_time.h"

// libsrt, which FFmpeg's format library links, now and then leaves an allocation of its own behind
// at exit (about one run in ten of a case that loads the library): not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsrt-gnutls.so\n"; }

namespace rectest {

void Reports::Callback(void* self, int code) {
  auto* r = static_cast<Reports*>(self);
  std::lock_guard<std::mutex> g(r->lock_);
  r->reports_.push_back({code, GetCurrentThreadId()});
  r->changed_.notify_all();
}

std::vector<Reports::Report> Reports::Taken() {
  std::lock_guard<std::mutex> g(lock_);
  return reports_;
}

int Reports::WaitFinal() {
  std::unique_lock<std::mutex> g(lock_);
  int code = -1;
  const DWORD caller = GetCurrentThreadId();
  changed_.wait_for(g, std::chrono::seconds(60), [&] {
    for (const Report& r : reports_)
      if (r.thread != caller && r.code != rekkam::kRecordNoSoundInput && r.code != rekkam::kRecordWaveInFailed)
        code = r.code;
    return code != -1;
  });
  return code;
}

void RecorderTest::SetUp() {
  folder_ = tarvo::test::MakeTempDir("rec");
  // The recorder's temporary files go to the Windows folder's "temp" when it exists.
  tempFolder_ = tarvo::path::WindowsFolder() + "/temp";
  std::filesystem::create_directories(tempFolder_);
  tarvo::media::InstallTestWaveInput(WAVE_FORMAT_2S16);
  library_ = LoadLibraryA((tarvo::test::InstallDir() + "/Rekkam.dll").c_str());
  ASSERT_NE(library_, nullptr);
  start_ = rekkam::Bind<rekkam::StartRecordFn>(GetProcAddress(library_, rekkam::kStartRecord));
  pause_ = rekkam::Bind<rekkam::PauseRecordFn>(GetProcAddress(library_, rekkam::kPauseRecord));
  stop_ = rekkam::Bind<rekkam::StopRecordFn>(GetProcAddress(library_, rekkam::kStopRecord));
  ASSERT_TRUE(start_ && pause_ && stop_);
  // The cursor away from what is recorded, unless a test puts it there.
  SetCursorPos(1000, 750);
}

void RecorderTest::TearDown() {
  if (library_) FreeLibrary(library_);
  for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  tarvo::media::OfferAllAudioTags();
  tarvo::media::SetVideoForWindowsVersion(0);
  tarvo::media::FailNextAviSaves(0);
  tarvo::media::SetVideoCodecInstalled(true);
  tarvo::media::FailNextVideoCall(tarvo::media::VideoCall::kNone);
  tarvo::media::FailNextWaveInCall(tarvo::media::WaveInCall::kNone);
  tarvo::memory::LimitGlobalBlocks(0);
  tarvo::gdi::FailNextPixelReads(0);
}

// The capture thread moves the virtual clock with its pauses; a thread that ended moves nothing,
// so the wait is bounded in real time too.
void RecorderTest::RecordFor(DWORD ms) {
  const DWORD until = timeGetTime() + ms;
  for (int i = 0; i < 20000 && static_cast<LONG>(timeGetTime() - until) < 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HWND RecorderTest::Painted(RECT r, COLORREF colour) {
  static const char* kClass = [] {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "RecordedWindow";
    RegisterClassA(&c);
    return "RecordedWindow";
  }();
  HWND h = CreateWindowExA(0, kClass, "", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           nullptr, nullptr, nullptr, nullptr);
  Fill(h, RECT{0, 0, r.right - r.left, r.bottom - r.top}, colour);
  return h;
}

void RecorderTest::Fill(HWND window, RECT r, COLORREF colour) {
  HDC dc = GetDC(window);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

std::string RecorderTest::Win(const std::string& host) { return tarvo::path::FromHost(host); }

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

std::string Probe(const std::string& path, const std::string& entries, const std::string& extra) {
  return Run("ffprobe -v error " + extra + " -show_entries " + entries + " -of default=noprint_wrappers=1 '" + path +
             "' 2>&1");
}

std::vector<uint8_t> FirstFrameRgb(const std::string& path) {
  const std::string raw = Run("ffmpeg -v error -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
  return std::vector<uint8_t>(raw.begin(), raw.end());
}

std::string AllFramesRgb(const std::string& path) {
  return Run("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
}

std::string AudioPcm(const std::string& path) {
  return Run("ffmpeg -v error -i '" + path + "' -vn -f s16le -acodec pcm_s16le - 2>/dev/null");
}

}  // namespace rectest
