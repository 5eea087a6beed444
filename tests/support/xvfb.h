// An X server of the test's own (Xvfb on a display number it picks itself), whose screen is
// mapped to a file in XWD form: what a screenshot of the display shows.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::test {

class Xvfb {
 public:
  // The root window's fill: the server's own pattern, or black, on which anything drawn shows.
  enum class Root { kPattern, kBlack };
  explicit Xvfb(Root root = Root::kPattern);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // The display name, empty when the server could not start.
  const std::string& Name() const { return display_; }
  // The screen pixel at (x, y) as 0xRRGGBB; 0xFFFFFFFF when it cannot be read.
  uint32_t Pixel(int x, int y) const;
  // The whole screen as 0xRRGGBB pixels, rows top down; empty when it cannot be read.
  std::vector<uint32_t> Screen(int* width, int* height) const;

 private:
  // Maps the screen file, which the server keeps current; false when it cannot be read.
  bool Map();

  std::string fbdir_;
  std::string display_;
  pid_t pid_ = -1;
  const uint8_t* file_ = nullptr;  // the mapped XWD file
  size_t size_ = 0, width_ = 0, height_ = 0, pitch_ = 0, start_ = 0;
};

// An X display name no server answers: a TCP port of its own, bound and never listened on, so
// every connection to it is refused at once. Empty when no such port can be had.
class RefusingXDisplay {
 public:
  RefusingXDisplay();
  ~RefusingXDisplay();
  RefusingXDisplay(const RefusingXDisplay&) = delete;
  RefusingXDisplay& operator=(const RefusingXDisplay&) = delete;
  const std::string& Name() const { return name_; }

 private:
  int fd_ = -1;
  std::string name_;
};

}  // namespace tarvo::test
