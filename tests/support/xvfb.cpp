#include "xvfb.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "test_env.h"

extern char** environ;

namespace tarvo::test {

Xvfb::Xvfb() {
  fbdir_ = MakeTempDir("xvfb");
  int fds[2];
  if (pipe(fds) != 0) return;
  std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-fbdir",
                        fbdir_.c_str(), "-nolisten", "tcp", nullptr};
  if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
  close(fds[1]);
  char number[16] = {};
  ssize_t n = pid_ > 0 ? read(fds[0], number, sizeof number - 1) : 0;
  close(fds[0]);
  if (n > 0) display_ = ":" + std::string(number, strcspn(number, "\n"));
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

std::vector<uint32_t> Xvfb::Screen(int* width, int* height) const {
  std::ifstream f(fbdir_ + "/Xvfb_screen0", std::ios::binary);
  std::string xwd((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto field = [&](int i) {
    const auto* p = reinterpret_cast<const unsigned char*>(xwd.data()) + i * 4;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  };
  std::vector<uint32_t> pixels;
  if (xwd.size() < 100 || field(11) != 32) return pixels;
  const size_t w = field(4), h = field(5), pitch = field(12);
  const size_t start = field(0) + field(19) * 12;  // past the header and the colour table
  if (start + h * pitch > xwd.size() || w * 4 > pitch) return pixels;
  pixels.resize(w * h);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, xwd.data() + start + y * pitch + x * 4, 4);  // the server's byte order: this machine's
      pixels[y * w + x] = pixel & 0xFFFFFF;
    }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return pixels;
}

uint32_t Xvfb::Pixel(int x, int y) const {
  int w = 0, h = 0;
  std::vector<uint32_t> screen = Screen(&w, &h);
  if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;
  return screen[static_cast<size_t>(y) * w + x];
}

}  // namespace tarvo::test
