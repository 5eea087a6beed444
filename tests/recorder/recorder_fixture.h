// What the recorder tests share: the library loaded as the game loads it, the reports it makes,
// a painted window on the stand-in screen, the virtual clock's progress and ffprobe's view of a file.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "recorder_api.h"
#include "windows.h"

namespace rectest {

// Where the tests paint the window they record, in screen coordinates.
inline constexpr RECT kWindow{100, 100, 300, 250};

// The reports of one caller: each code with the thread it came on.
class Reports {
 public:
  struct Report {
    int code;
    DWORD thread;
  };
  static void Callback(void* self, int code);
  std::vector<Report> Taken();
  // Waits (real time, bounded) for a final code: one from the capture thread other than 14 and
  // 15. -1 when none came.
  int WaitFinal();

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Report> reports_;
};

class RecorderTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  int Start(RECT r, const std::string& path, Reports& reports, int sound = 0) {
    return start_(r.left, r.top, r.right, r.bottom, 1, sound, path.c_str(), &Reports::Callback, &reports);
  }
  // Lets the capture thread record until the virtual clock moved `ms` from now.
  static void RecordFor(DWORD ms);
  // A pop-up filled with one colour at a screen rectangle; Fill repaints part of it.
  HWND Painted(RECT r, COLORREF colour);
  static void Fill(HWND window, RECT r, COLORREF colour);
  std::string Path(const char* name) const { return folder_ + "/" + name; }
  // The Windows form of a path in the test's folder.
  static std::string Win(const std::string& host);

  HMODULE library_ = nullptr;
  rekkam::StartRecordFn start_ = nullptr;
  rekkam::PauseRecordFn pause_ = nullptr;
  rekkam::StopRecordFn stop_ = nullptr;
  std::string folder_;
  std::string tempFolder_;
};

// ffprobe's answer for a file: `entries` as "section=key,key" lines of "key=value".
std::string Probe(const std::string& path, const std::string& entries, const std::string& extra = "");
// The first video frame as 24-bit RGB rows (top down), decoded by ffmpeg.
std::vector<uint8_t> FirstFrameRgb(const std::string& path);
// Every video frame, as a player shows them in turn, as 24-bit RGB rows (top down), decoded by ffmpeg.
std::string AllFramesRgb(const std::string& path);
// The audio decoded to 16-bit stereo PCM by ffmpeg.
std::string AudioPcm(const std::string& path);
// Lines of a command's output.
std::string Run(const std::string& command);

}  // namespace rectest
