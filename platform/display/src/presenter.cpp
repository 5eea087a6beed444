// The presenters' shared part (the composed screen, the merged dirty area) and the headless one.
#include <cstdio>

#include "display.h"
#include "gdi_surface.h"
#include "user_events.h"
#include "win_user.h"

namespace tarvo::display {

// Outside the image the answer is CLR_INVALID. Pixels hold red above green above blue, while a
// COLORREF has red lowest: 0xFF102030 comes back as 0x00302010, its top byte dropped.
COLORREF Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool Presenter::Start(int width, int height) {
  screen_.width = width;
  screen_.height = height;
  // Empty pixels mean nothing has been composed here yet: Screen answers black, and ComposeAndShow
  // allocates the buffer at its first use.
  screen_.pixels.clear();
  MarkDirty(RECT{0, 0, width, height});
  return Open(width, height);
}

// For a presenter with nothing to wait for: one future, already true, shared by all of them. Sdl
// overrides it with the result of its opening thread.
std::shared_future<bool> Presenter::Opened() const {
  static const std::shared_future<bool> opened = [] {
    std::promise<bool> done;
    done.set_value(true);
    return done.get_future().share();
  }();
  return opened;
}

void Presenter::Stop() { Close(); }

void Presenter::MarkDirty(const RECT& screen) {
  std::lock_guard<std::mutex> g(lock_);
  // One bounding rectangle is kept, not a list: {0,0,10,10} and {90,90,100,100} merge into
  // {0,0,100,100}. An empty rectangle adds nothing.
  UnionRect(&dirty_, &dirty_, &screen);
}

bool Presenter::Present() {
  RECT area, bounds{0, 0, screen_.width, screen_.height};
  {
    // The area is taken and emptied under one lock, which is released before composing, so a
    // MarkDirty made during composition stays for the next Present.
    std::lock_guard<std::mutex> g(lock_);
    // Dirt wholly off the screen is dropped here, and Present returns false without composing.
    bool any = IntersectRect(&area, &dirty_, &bounds) != FALSE;
    SetRectEmpty(&dirty_);
    if (!any) return false;
  }
  ComposeAndShow(area);
  return true;
}

Image Presenter::Screen() const {
  if (!screen_.pixels.empty()) return screen_;
  // Nothing presented yet: the black of a screen just started.
  return Image{screen_.width, screen_.height,
               std::vector<uint32_t>(static_cast<size_t>(screen_.width) * static_cast<size_t>(screen_.height),
                                     0xFF000000u)};
}

void Presenter::ComposeAndShow(const RECT& area) {
  if (screen_.pixels.empty())
    screen_.pixels.assign(static_cast<size_t>(screen_.width) * static_cast<size_t>(screen_.height), 0xFF000000u);
  gdi::Surface target;
  target.width = screen_.width;
  target.height = screen_.height;
  target.top = reinterpret_cast<uint8_t*>(screen_.pixels.data());
  // Pitch counts bytes, four to a pixel: a 1024-wide screen gives 4096.
  target.pitch = static_cast<ptrdiff_t>(screen_.width) * 4;
  Compose(target, area);
  Show(screen_, area);
}

void Presenter::Compose(gdi::Surface& target, const RECT& area) { user::ComposeScreen(target, area); }

namespace {

// The pixels are the product: Present already composed them into the kept screen image.
class Headless final : public Presenter {
 protected:
  bool Open(int, int) override { return true; }
  void Close() override {}
  void Show(const Image&, const RECT&) override {}
};

}  // namespace

std::unique_ptr<Presenter> MakeHeadless() { return std::make_unique<Headless>(); }

bool WritePpm(const Image& image, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
  bool ok = true;
  for (int y = 0; y < image.height && ok; ++y) {
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
      // The top byte is left out, as PPM has no alpha: 0xFF102030 is written as 10 20 30.
      row[x * 3] = static_cast<uint8_t>(p >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(p);
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  // fclose comes first so that the file is closed even after a failed write; its own result tells
  // of buffered bytes that could not be written.
  return std::fclose(f) == 0 && ok;
}

}  // namespace tarvo::display
