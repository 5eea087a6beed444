// Starting the X server of a test or benchmark, and reading its screen from the mapped XWD file.
#include "xvfb.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "test_env.h"

extern char** environ;

namespace tarvo::test {

Xvfb::Xvfb(Root root) {
  fbdir_ = MakeTempDir("xvfb");
  int fds[2];
  if (pipe(fds) != 0) return;
  std::string fd = std::to_string(fds[1]);
  // -noreset: as on a desktop, where other clients stay, the server is not rebuilt whenever its
  // last client leaves (its keymap compiled again in the middle of the next client's start).
  std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-fbdir",
                                   fbdir_.c_str(), "-nolisten", "tcp", "-noreset"};
  if (root == Root::kBlack) argv.push_back("-br");
  argv.push_back(nullptr);
  if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) pid_ = -1;
  close(fds[1]);
  char number[16] = {};
  ssize_t n = pid_ > 0 ? read(fds[0], number, sizeof number - 1) : 0;
  close(fds[0]);
  if (n > 0) display_ = ":" + std::string(number, strcspn(number, "\n"));
  if (!display_.empty()) Map();
}

Xvfb::~Xvfb() {
  if (file_) munmap(const_cast<uint8_t*>(file_), size_);
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool Xvfb::Map() {
  int fd = open((fbdir_ + "/Xvfb_screen0").c_str(), O_RDONLY);
  struct stat st{};
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 100) {
    if (fd >= 0) close(fd);
    return false;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (mapped == MAP_FAILED) return false;
  const auto* bytes = static_cast<const uint8_t*>(mapped);
  auto field = [bytes](int i) {
    const uint8_t* p = bytes + i * 4;
    return size_t{p[0]} << 24 | size_t{p[1]} << 16 | size_t{p[2]} << 8 | p[3];
  };
  width_ = field(4), height_ = field(5), pitch_ = field(12);
  start_ = field(0) + field(19) * 12;  // past the header and the colour table
  if (field(11) != 32 || start_ + height_ * pitch_ > size || width_ * 4 > pitch_) {
    munmap(mapped, size);
    return false;
  }
  file_ = bytes;
  size_ = size;
  return true;
}

uint32_t Xvfb::Pixel(int x, int y) const {
  if (!file_ || x < 0 || y < 0 || static_cast<size_t>(x) >= width_ || static_cast<size_t>(y) >= height_)
    return 0xFFFFFFFF;
  uint32_t pixel;
  std::memcpy(&pixel, file_ + start_ + y * pitch_ + x * 4, 4);  // the server's byte order: this machine's
  return pixel & 0xFFFFFF;
}

std::vector<uint32_t> Xvfb::Screen(int* width, int* height) const {
  std::vector<uint32_t> pixels;
  if (!file_) return pixels;
  pixels.resize(width_ * height_);
  for (size_t y = 0; y < height_; ++y)
    for (size_t x = 0; x < width_; ++x) pixels[y * width_ + x] = Pixel(static_cast<int>(x), static_cast<int>(y));
  *width = static_cast<int>(width_);
  *height = static_cast<int>(height_);
  return pixels;
}

RefusingXDisplay::RefusingXDisplay() {
  // Display N is TCP port 6000 + N; numbers from 40 stay clear of a desktop's own.
  for (int number = 40; number < 100 && name_.empty(); ++number) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      name_ = "127.0.0.1:" + std::to_string(number);
    } else {
      close(fd_);
      fd_ = -1;
    }
  }
}

RefusingXDisplay::~RefusingXDisplay() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace tarvo::test
