// An X server of the test's own (Xvfb on a display number it picks itself), whose screen is
// mapped to a file in XWD form: what a screenshot of the display shows.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::test {

class Xvfb {
 public:
  Xvfb();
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
  std::string fbdir_;
  std::string display_;
  pid_t pid_ = -1;
};

}  // namespace tarvo::test
