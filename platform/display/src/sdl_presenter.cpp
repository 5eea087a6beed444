// The SDL2 presenter: the composed screen in one window, its mouse and keys fed to the windows.
//
// One window for the whole screen keeps composition (z-order, regions, layered alpha, owned
// pop-ups) in one place, the same as headless, and makes SDL's coordinates screen coordinates.
// The pixels are ours already composed, so they go through the window surface, only the dirty
// area each time: no renderer, no OpenGL stack loaded to decide about one. A person who wants the
// surface backed by the GPU asks SDL for it with SDL_FRAMEBUFFER_ACCELERATION=1.

#include <locale.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "display.h"
#include "sdl_library.h"
#include "user_events.h"
#include "win_gdi_text.h"
#include "win_process.h"
#include "win_text.h"
#include "win_user.h"

namespace tarvo::display {
namespace {

constexpr int kPumpMilliseconds = 10;

// Keys whose virtual-key code is not their letter or digit.
constexpr std::array<std::pair<SDL_Keycode, int>, 45> kKeys{{
    {SDLK_BACKSPACE, VK_BACK},    {SDLK_TAB, VK_TAB},          {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},   {SDLK_ESCAPE, VK_ESCAPE},    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},      {SDLK_PAGEDOWN, VK_NEXT},    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},         {SDLK_LEFT, VK_LEFT},        {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},       {SDLK_DOWN, VK_DOWN},        {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},     {SDLK_PAUSE, VK_PAUSE},      {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_LSHIFT, VK_SHIFT},      {SDLK_RSHIFT, VK_SHIFT},     {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},     {SDLK_LALT, VK_MENU},        {SDLK_RALT, VK_MENU},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},   {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE}, {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},   {SDLK_COMMA, VK_OEM_COMMA},  {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},      {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},  {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},       {SDLK_KP_0, VK_NUMPAD0},     {SDLK_KP_1, VK_NUMPAD0 + 1},
    {SDLK_KP_2, VK_NUMPAD0 + 2},  {SDLK_KP_3, VK_NUMPAD0 + 3}, {SDLK_APPLICATION, VK_APPS},
}};

// The virtual-key code of an SDL key, or 0 for keys the system has no use for.
int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  if (key >= SDLK_KP_4 && key <= SDLK_KP_9) return VK_NUMPAD0 + 4 + (key - SDLK_KP_4);
  for (auto [sdl, vk] : kKeys)
    if (sdl == key) return vk;
  return 0;
}

user::Button ButtonOf(Uint8 sdl) {
  if (sdl == SDL_BUTTON_RIGHT) return user::Button::Right;
  if (sdl == SDL_BUTTON_MIDDLE) return user::Button::Middle;
  return user::Button::Left;
}

// The topmost shown top-level window that no other window owns: what the person's window stands
// for (its title, and what closing it closes).
HWND MainWindow() {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (IsWindowVisible(h) && !GetWindow(h, GW_OWNER)) return h;
  return nullptr;
}

// The cursor the window system shows, handed over from whichever thread set it; the presenter
// takes it up on its own thread when it pumps.
std::atomic<HCURSOR> g_cursor{nullptr};
std::atomic<bool> g_cursorChanged{false};

void CursorChanged(HCURSOR cursor) {
  g_cursor = cursor;
  g_cursorChanged = true;
}

class Sdl final : public Presenter {
 public:
  ~Sdl() override { Close(); }
  std::shared_future<bool> Opened() const override { return opened_; }
  void AwaitOpening() override;
  void PumpEvents() override;
  int PumpInterval() const override { return kPumpMilliseconds; }
  Image Screen() const override;

 protected:
  bool Open(int width, int height) override;
  void Close() override;
  void ComposeAndShow(const RECT& area) override;
  void Show(const Image& screen, const RECT& area) override;

 private:
  // What of `area` the window surface shows, after the black beyond the screen that a resize asks for.
  SDL_Rect ShownArea(SDL_Surface* surface, const RECT& area);
  void Handle(const SDL_Event& e);
  void FollowTitle();
  void FollowCursor(HCURSOR cursor);
  void Opening(int width, int height);  // on the opening thread
  bool OpenWindow(int width, int height);
  void Release();
  // Whether the window is there to use: waits for its opening, which wrote what it holds.
  bool Ready() const {
    opened_.wait();
    return window_ != nullptr;
  }

  std::mutex openingLock_;  // guards opening_: the program's end may await it from another thread
  std::thread opening_;
  std::atomic<std::thread::id> openingThread_;
  std::promise<bool> done_;  // set by the opening
  std::shared_future<bool> opened_;
  const sdl::Library* sdl_ = nullptr;  // loaded by the opening
  SDL_Window* window_ = nullptr;
  bool videoStarted_ = false;
  bool resized_ = false;  // the window surface was remade: whatever lies beyond the screen is cleared
  std::string title_;
  POINT mouse_{};
  SDL_Cursor* cursor_ = nullptr;
};

// SDL's opening (loading it and its forty libraries, starting its video, connecting to the X
// server, reading the input method's tables, the window and its surface) takes about as long as
// the program's own start, which needs no screen: it runs on a thread of its own meanwhile. SDL on
// X11 binds nothing to the thread that started its video (Xlib is locked, and the opening thread
// is done before any other uses SDL: Ready waits for it).
bool Sdl::Open(int width, int height) {
  // SDL's X11 video start sets the process's locale to the environment's for a moment (for its
  // input method) and back. The program runs in the C locale, and this thread goes on meanwhile:
  // it keeps a C locale of its own.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (c) uselocale(c);
  gdi::SetCursorListener(CursorChanged);
  CursorChanged(GetCursor());
  opened_ = done_.get_future().share();
  sdl::VideoOpeningBegins();
  try {
    opening_ = std::thread([this, width, height] { Opening(width, height); });
  } catch (const std::system_error&) {
    Opening(width, height);  // no thread to be had: opened here
  }
  return true;
}

void Sdl::Opening(int width, int height) {
  openingThread_ = std::this_thread::get_id();
  bool opened;
  {
    std::unique_lock<std::mutex> subsystems = sdl::HoldSubsystems();
    opened = OpenWindow(width, height);
  }
  // What SDL keeps for each thread (its error text) is freed only for threads of its own making.
  if (sdl_) sdl_->SDL_TLSCleanup();
  sdl::VideoOpeningEnded();
  done_.set_value(opened);
}

// Makes the pages of a fresh block at once; only advice, so a kernel without it faults them in
// one by one as before.
void MakePages(void* block, size_t bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
  const auto end = reinterpret_cast<uintptr_t>(block) + bytes;
  madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

bool Sdl::OpenWindow(int width, int height) {
  sdl_ = sdl::Load();
  if (!sdl_) return false;
  // Deciding whether to back the surface by a texture would make an OpenGL context to look at its
  // vendor; an environment variable of the same name still decides first.
  sdl_->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (sdl_->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    OutputDebugStringA(("display: SDL video: " + std::string(sdl_->SDL_GetError()) + "\n").c_str());
    return false;
  }
  videoStarted_ = true;
  window_ = sdl_->SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
  if (SDL_Surface* surface = window_ ? sdl_->SDL_GetWindowSurface(window_) : nullptr) {
    // Its fresh shared-memory pages are made here, not by the first present, and in one call
    // before the fill: a fault for each page took 10-15 ms for a 1024 x 768 screen, the call and
    // the fill after it about 6. The window shows black until then anyway.
    MakePages(surface->pixels, static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h));
    sdl_->SDL_FillRect(surface, nullptr, sdl_->SDL_MapRGB(surface->format, 0, 0, 0));
    return true;
  }
  OutputDebugStringA(("display: SDL window: " + std::string(sdl_->SDL_GetError()) + "\n").c_str());
  Release();
  return false;
}

void Sdl::AwaitOpening() {
  // The opening may end the process itself (Xlib does when the X server goes away): it does not
  // wait for itself at the exit.
  if (std::this_thread::get_id() == openingThread_) return;
  std::lock_guard<std::mutex> g(openingLock_);
  if (opening_.joinable()) opening_.join();
}

void Sdl::Close() {
  AwaitOpening();
  gdi::SetCursorListener(nullptr);
  std::unique_lock<std::mutex> subsystems = sdl::HoldSubsystems();
  Release();
}

void Sdl::Release() {
  if (!sdl_) return;
  if (cursor_) sdl_->SDL_FreeCursor(cursor_);
  cursor_ = nullptr;
  if (window_) sdl_->SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (!videoStarted_) return;
  videoStarted_ = false;
  sdl_->SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL (sound uses it too) lets it release what it holds process-wide.
  if (sdl_->SDL_WasInit(0) == 0) sdl_->SDL_Quit();
}

// The window surface in our own pixel layout (B, G, R, then alpha or nothing), so the screen can be
// composed into it with no copy of its own: X11's 24- and 32-bit visuals give one of these.
bool HoldsOurPixels(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_RGB888;
}

SDL_Rect Sdl::ShownArea(SDL_Surface* surface, const RECT& area) {
  SDL_Rect r{area.left, area.top, area.right - area.left, area.bottom - area.top};
  if (resized_) {
    // A window larger than the screen shows black beyond it.
    sdl_->SDL_FillRect(surface, nullptr, sdl_->SDL_MapRGB(surface->format, 0, 0, 0));
    r = SDL_Rect{0, 0, surface->w, surface->h};
    resized_ = false;
  }
  return r;
}

void Sdl::ComposeAndShow(const RECT& area) {
  if (!Ready()) return;
  // Remade after the window changed size; a failure now leaves the frame for the next present.
  SDL_Surface* surface = sdl_->SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (!HoldsOurPixels(surface)) {
    Presenter::ComposeAndShow(area);
    return;
  }
  SDL_Rect r = ShownArea(surface, area);
  const RECT shown{r.x, r.y, r.x + r.w, r.y + r.h};
  if (sdl_->SDL_LockSurface(surface) == 0) {
    gdi::Surface target;
    target.width = std::min(surface->w, ScreenWidth());
    target.height = std::min(surface->h, ScreenHeight());
    target.top = static_cast<uint8_t*>(surface->pixels);
    target.pitch = surface->pitch;
    Compose(target, shown);
    sdl_->SDL_UnlockSurface(surface);
  }
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  if (sdl_->SDL_IntersectRect(&r, &whole, &r)) sdl_->SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  FollowTitle();
}

void Sdl::Show(const Image& screen, const RECT& area) {
  SDL_Surface* surface = sdl_->SDL_GetWindowSurface(window_);
  if (!surface) return;
  SDL_Rect r = ShownArea(surface, area);
  const SDL_Rect bounds{0, 0, std::min(surface->w, screen.width), std::min(surface->h, screen.height)};
  SDL_Rect copied{};
  if (sdl_->SDL_IntersectRect(&r, &bounds, &copied) && sdl_->SDL_LockSurface(surface) == 0) {
    const uint32_t* from = &screen.pixels[static_cast<size_t>(copied.y) * static_cast<size_t>(screen.width) +
                                          static_cast<size_t>(copied.x)];
    auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(copied.y) * surface->pitch +
               static_cast<ptrdiff_t>(copied.x) * surface->format->BytesPerPixel;
    sdl_->SDL_ConvertPixels(copied.w, copied.h, SDL_PIXELFORMAT_ARGB8888, from, screen.width * 4, surface->format->format,
                      to, surface->pitch);
    sdl_->SDL_UnlockSurface(surface);
  }
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  if (sdl_->SDL_IntersectRect(&r, &whole, &r)) sdl_->SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  FollowTitle();
}

Image Sdl::Screen() const {
  SDL_Surface* surface = Ready() ? sdl_->SDL_GetWindowSurface(window_) : nullptr;
  if (!surface || !HoldsOurPixels(surface)) return Presenter::Screen();
  // The screen lives in the window surface only: read it back, black where the window is smaller.
  Image image = Presenter::Screen();
  const int w = std::min(surface->w, image.width), h = std::min(surface->h, image.height);
  if (w > 0 && h > 0 && sdl_->SDL_LockSurface(surface) == 0) {
    sdl_->SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_ARGB8888,
                      image.pixels.data(), image.width * 4);
    sdl_->SDL_UnlockSurface(surface);
  }
  return image;
}

void Sdl::FollowTitle() {
  std::string title;
  if (HWND main = MainWindow()) {
    char text[256] = {};
    GetWindowTextA(main, text, sizeof text);
    title = text::Cp936ToUtf8(text);
  }
  if (title == title_) return;
  title_ = title;
  sdl_->SDL_SetWindowTitle(window_, title_.c_str());
}

void Sdl::FollowCursor(HCURSOR cursor) {
  auto picture = display::ImageOfCursor(cursor);
  if (!picture) {
    sdl_->SDL_ShowCursor(SDL_DISABLE);  // no cursor set: none shows, as on the platform
    return;
  }
  Image& image = picture->image;
  SDL_Surface* surface = sdl_->SDL_CreateRGBSurfaceFrom(image.pixels.data(), image.width, image.height, 32, image.width * 4,
                                                  0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
  SDL_Cursor* made = surface ? sdl_->SDL_CreateColorCursor(surface, picture->hotSpot.x, picture->hotSpot.y) : nullptr;
  if (surface) sdl_->SDL_FreeSurface(surface);
  if (!made) return;
  sdl_->SDL_SetCursor(made);
  sdl_->SDL_ShowCursor(SDL_ENABLE);
  if (cursor_) sdl_->SDL_FreeCursor(cursor_);
  cursor_ = made;
}

void Sdl::PumpEvents() {
  if (!Ready()) return;
  if (g_cursorChanged.exchange(false)) FollowCursor(g_cursor);
  SDL_Event e;
  while (sdl_->SDL_PollEvent(&e)) Handle(e);
}

void Sdl::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      mouse_ = POINT{e.motion.x, e.motion.y};
      user::InjectMouseMove(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      mouse_ = POINT{e.button.x, e.button.y};
      user::InjectMouseButton(ButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
      break;
    case SDL_MOUSEWHEEL:
      user::InjectMouseWheel(e.wheel.y * WHEEL_DELTA, mouse_.x, mouse_.y);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (int vk = VirtualKey(e.key.keysym.sym)) user::InjectKey(vk, e.type == SDL_KEYDOWN);
      break;
    case SDL_WINDOWEVENT:
      // The window system's pixels are intact; the output lost its copy (or got a new surface).
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        MarkDirty(RECT{0, 0, ScreenWidth(), ScreenHeight()});
      break;
    case SDL_QUIT:
      if (HWND main = MainWindow()) PostMessageA(main, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

}  // namespace

std::unique_ptr<Presenter> MakeSdl() { return std::make_unique<Sdl>(); }

}  // namespace tarvo::display
