// The display: the screen a person sees composed from the windows, merged dirty areas, and the
// SDL2 presenter shown through SDL's off-screen driver and on a real X server (Xvfb).
#include <SDL.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <cstdlib>
#include <cstring>

#include "display.h"
#include "gdi_canvas.h"
#include "test_env.h"
#include "user_events.h"
#include "user_recorder.h"
#include "windows.h"
#include "xvfb.h"

// libdbus, which SDL's X11 video opens, keeps process-wide allocations that only its own
// dbus_shutdown frees; SDL leaves that call to the program, and nothing here uses D-Bus.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

using namespace tarvo;
using tarvo::test::Recorder;
using tarvo::test::kRed, tarvo::test::kBlue;

namespace {

// Records every area shown, keeping the pixels as headless does.
class RecordingPresenter : public display::Presenter {
 public:
  explicit RecordingPresenter(std::vector<RECT>* shown) : shown_(shown) {}

 protected:
  bool Open(int, int) override { return true; }
  void Close() override {}
  void Show(const display::Image&, const RECT& area) override { shown_->push_back(area); }

 private:
  std::vector<RECT>* shown_;
};

struct Display : testing::Test {
  void SetUp() override { Recorder::Clear(); }
  void TearDown() override {
    display::Stop();
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  }
  // A shown pop-up (no frame: its window rectangle is its client area) at a screen rectangle.
  static HWND Popup(RECT r) {
    return CreateWindowExA(0, Recorder::Class(), "", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  }
  static void Fill(HWND window, RECT r, COLORREF colour) {
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
  }
  static HWND Painted(RECT r, COLORREF colour) {
    HWND h = Popup(r);
    Fill(h, RECT{0, 0, r.right - r.left, r.bottom - r.top}, colour);
    return h;
  }
};

COLORREF Desktop() { return GetSysColor(COLOR_DESKTOP); }

TEST_F(Display, SnapshotShowsAWindowsPixelsAtItsScreenPlace) {
  display::Start(display::Kind::Headless);
  Painted({100, 50, 180, 110}, kRed);
  display::Image shot = display::Snapshot();
  ASSERT_EQ(shot.width, GetSystemMetrics(SM_CXSCREEN));
  ASSERT_EQ(shot.height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(shot.At(100, 50), kRed);
  EXPECT_EQ(shot.At(179, 109), kRed);
  EXPECT_EQ(shot.At(99, 50), Desktop());
  EXPECT_EQ(shot.At(180, 109), Desktop());
  EXPECT_EQ(shot.At(179, 110), Desktop());
}

TEST_F(Display, OverlappingWindowsShowInZOrder) {
  display::Start(display::Kind::Headless);
  HWND lower = Painted({0, 0, 100, 100}, kRed);
  Painted({50, 50, 150, 150}, kBlue);
  EXPECT_EQ(display::Snapshot().At(75, 75), kBlue);
  SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  display::Image shot = display::Snapshot();
  EXPECT_EQ(shot.At(75, 75), kRed);
  EXPECT_EQ(shot.At(120, 120), kBlue);
}

TEST_F(Display, HidingMovingAndDestroyingReachTheScreen) {
  struct Case {
    const char* name;
    void (*act)(HWND);
    POINT red;       // where the window shows afterwards (or {-1,-1})
    POINT uncovered; // where the desktop shows again
  } cases[] = {
      {"hide", [](HWND h) { ShowWindow(h, SW_HIDE); }, {-1, -1}, {20, 20}},
      {"destroy", [](HWND h) { DestroyWindow(h); }, {-1, -1}, {20, 20}},
      {"move", [](HWND h) { SetWindowPos(h, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, {310, 210},
       {20, 20}},
  };
  display::Start(display::Kind::Headless);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = Painted({10, 10, 60, 60}, kRed);
    ASSERT_EQ(display::Snapshot().At(20, 20), kRed);
    c.act(h);
    display::Image shot = display::Snapshot();
    EXPECT_EQ(shot.At(c.uncovered.x, c.uncovered.y), Desktop());
    if (c.red.x >= 0) {
      EXPECT_EQ(shot.At(c.red.x, c.red.y), kRed);
    }
    if (IsWindow(h)) DestroyWindow(h);
  }
}

TEST_F(Display, DirtyAreasMergeIntoOnePresentedRectangle) {
  std::vector<RECT> shown;
  ASSERT_TRUE(display::Start(std::make_unique<RecordingPresenter>(&shown)));
  HWND h = Popup({200, 100, 400, 300});
  display::Current()->Present();
  ASSERT_EQ(shown.size(), 1u);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_TRUE(EqualRect(&shown[0], &screen)) << "the first present shows the whole screen";
  shown.clear();
  display::Current()->Present();
  EXPECT_TRUE(shown.empty()) << "nothing dirty, nothing shown";
  Fill(h, {10, 10, 20, 20}, kRed);
  Fill(h, {50, 80, 60, 90}, kBlue);
  display::Current()->Present();
  ASSERT_EQ(shown.size(), 1u);
  RECT want{210, 110, 260, 190};
  EXPECT_TRUE(EqualRect(&shown[0], &want)) << shown[0].left << "," << shown[0].top << "," << shown[0].right
                                           << "," << shown[0].bottom;
  EXPECT_EQ(display::Current()->Screen().At(255, 185), kBlue);
}

TEST_F(Display, ChoiceFollowsTheEnvironment) {
  struct Case {
    const char* tarvoDisplay;
    const char* x11;
    display::Kind want;
  } cases[] = {
      {nullptr, nullptr, display::Kind::Headless}, {nullptr, ":0", display::Kind::Sdl},
      {"headless", ":0", display::Kind::Headless}, {"sdl", nullptr, display::Kind::Sdl},
  };
  for (const Case& c : cases) {
    c.tarvoDisplay ? setenv("TARVO_DISPLAY", c.tarvoDisplay, 1) : unsetenv("TARVO_DISPLAY");
    c.x11 ? setenv("DISPLAY", c.x11, 1) : unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(display::ChooseKind(), c.want) << (c.tarvoDisplay ? c.tarvoDisplay : "-") << " " << (c.x11 ? c.x11 : "-");
  }
  unsetenv("TARVO_DISPLAY");
  unsetenv("DISPLAY");
}

// The SDL2 presenter through SDL's dummy video driver: no display needed.
struct SdlDisplay : Display {
  void SetUp() override {
    Display::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (display::Start(display::Kind::Sdl) != display::Kind::Sdl) GTEST_SKIP() << "SDL video cannot start";
    window = SDL_GetWindowFromID(1);
    for (Uint32 id = 2; !window && id < 16; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
  }
  // Pushes an SDL event and lets the display and the window system handle it.
  static void Feed(SDL_Event e) {
    SDL_PushEvent(&e);
    display::Current()->PumpEvents();
    test::Pump();
  }
  // The pixel the window shows at (x, y), as 0xRRGGBB.
  uint32_t Shown(int x, int y) const {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    uint32_t pixel = 0;
    SDL_ConvertPixels(1, 1, surface->format->format,
                      static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel,
                      surface->pitch, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return pixel & 0xFFFFFF;
  }
  static void WindowEvent(Uint8 event, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    Feed(e);
  }
  SDL_Window* window = nullptr;
};

uint32_t Rgb(COLORREF c) { return uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c); }

TEST_F(SdlDisplay, ShowsTheScreenAndTitlesItAfterTheMainWindow) {
  HWND h = Painted({40, 30, 140, 90}, kRed);
  SetWindowTextA(h, "军棋大厅");
  display::Current()->Present();
  EXPECT_STREQ(SDL_GetWindowTitle(window), reinterpret_cast<const char*>(u8"军棋大厅"));
  EXPECT_EQ(SDL_GetRenderer(window), nullptr) << "the window surface needs no renderer";
  EXPECT_EQ(Shown(40, 30), 0xFF0000u);
  EXPECT_EQ(Shown(139, 89), 0xFF0000u);
  EXPECT_EQ(Shown(39, 30), Rgb(Desktop()));
  EXPECT_EQ(Shown(140, 89), Rgb(Desktop()));
  // The window holds the only copy of the screen: a snapshot reads it back.
  const display::Image shot = display::Snapshot();
  EXPECT_EQ(shot.At(40, 30), kRed);
  EXPECT_EQ(shot.At(139, 89), kRed);
  EXPECT_EQ(shot.At(140, 89), Desktop());
  // Only the dirty area travels, and it reaches the window.
  Fill(h, RECT{10, 10, 20, 20}, kBlue);
  display::Current()->Present();
  EXPECT_EQ(Shown(50, 40), 0x0000FFu);
  EXPECT_EQ(Shown(49, 40), 0xFF0000u);
}

TEST_F(SdlDisplay, AnExposedOrResizedWindowIsShownWholeAgain) {
  Painted({40, 30, 140, 90}, kRed);
  display::Current()->Present();
  // The output lost its copy: garbage in the surface until the next present after the event.
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 1, 2, 3));
  WindowEvent(SDL_WINDOWEVENT_EXPOSED);
  display::Current()->Present();
  EXPECT_EQ(Shown(40, 30), 0xFF0000u);
  EXPECT_EQ(Shown(0, 0), Rgb(Desktop()));

  // Smaller, then larger than the screen: the screen at its own scale, black beyond it.
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  for (SDL_Point size : {SDL_Point{120, 60}, SDL_Point{cx + 20, cy + 10}}) {
    SCOPED_TRACE(size.x);
    SDL_SetWindowSize(window, size.x, size.y);
    display::Current()->PumpEvents();
    display::Current()->Present();
    surface = SDL_GetWindowSurface(window);
    ASSERT_EQ(surface->w, size.x);
    EXPECT_EQ(Shown(40, 30), 0xFF0000u);
    EXPECT_EQ(Shown(119, 59), 0xFF0000u);
    EXPECT_EQ(Shown(39, 30), Rgb(Desktop()));
    if (size.x > cx) {
      EXPECT_EQ(Shown(cx - 1, cy - 1), Rgb(Desktop()));
      EXPECT_EQ(Shown(cx + 5, 5), 0u);
      EXPECT_EQ(Shown(5, cy + 5), 0u);
    }
  }
}

// The process's timer descriptors fail while this is set (the display's pump timer among them).
std::atomic<bool> g_timersFail{false};

}  // namespace

extern "C" int timerfd_create(int clock, int flags) {
  if (g_timersFail) {
    errno = EMFILE;
    return -1;
  }
  using Real = int (*)(int, int);
  static const Real real = [] {
    void* found = dlsym(RTLD_NEXT, "timerfd_create");
    Real function;
    std::memcpy(&function, &found, sizeof function);
    return function;
  }();
  return real(clock, flags);
}

namespace {

// A display whose output is pumped on a timer, like SDL's.
class TickingPresenter : public RecordingPresenter {
 public:
  TickingPresenter(std::vector<RECT>* shown, bool* closed) : RecordingPresenter(shown), closed_(closed) {}
  int PumpInterval() const override { return 10; }

 protected:
  void Close() override { *closed_ = true; }

 private:
  bool* closed_;
};

TEST_F(Display, AnOutputWithoutItsTimerIsClosedAndTheProgramRunsHeadless) {
  std::vector<RECT> shown;
  bool closed = false;
  tarvo::process::ClearDebugStrings();
  g_timersFail = true;  // as when no descriptor is left
  const bool started = display::Start(std::make_unique<TickingPresenter>(&shown, &closed));
  g_timersFail = false;
  EXPECT_FALSE(started);
  EXPECT_TRUE(closed);
  EXPECT_EQ(display::Current(), nullptr);
  std::vector<std::string> log = tarvo::process::DebugStrings();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("display: no timer to pump the output: ", 0), 0u) << log.back();
  // The program's start: asked for SDL, given headless, told why.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  tarvo::process::ClearDebugStrings();
  EXPECT_EQ(display::Start(display::Kind::Sdl), display::Kind::Headless);
  unsetenv("SDL_VIDEODRIVER");
  log = tarvo::process::DebugStrings();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "display: no SDL window, running headless\n");
}

TEST_F(Display, AnOutputThatCannotOpenMeanwhileLeavesTheProgramHeadless) {
  test::RefusingXDisplay noServer;
  ASSERT_FALSE(noServer.Name().empty());
  struct Case {
    const char* name;
    const char* driver;
    const char* display;
  } cases[] = {{"no such driver", "no-such-driver", ":0"}, {"no X server", "x11", noServer.Name().c_str()}};
  setenv("TARVO_DISPLAY", "sdl", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("SDL_VIDEODRIVER", c.driver, 1);
    setenv("DISPLAY", c.display, 1);
    tarvo::process::ClearDebugStrings();
    display::StartMeanwhile(display::ChooseKind());
    // The program goes on while the display opens: its windows draw, a box asks for a person.
    HWND h = Painted({20, 20, 60, 60}, kRed);
    EXPECT_FALSE(user::PersonPresent()) << "nobody can answer on a display that did not open";
    // The display's pump takes the failure up: headless from then on, told why.
    test::Watchdog guard;
    while (display::Current()->PumpInterval() > 0) {
      test::Pump();
      usleep(1000);
    }
    std::vector<std::string> log = tarvo::process::DebugStrings();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "display: no SDL window, running headless\n");
    EXPECT_EQ(display::Snapshot().At(30, 30), kRed);
    EXPECT_FALSE(user::PersonPresent());
    DestroyWindow(h);
    display::Stop();
  }
  unsetenv("TARVO_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
}

TEST_F(SdlDisplay, MouseAndKeysReachTheWindowUnderThem) {
  HWND h = Popup({100, 100, 300, 200});
  SetFocus(h);
  test::Pump();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 130;
  e.button.y = 120;
  Recorder::Clear();
  Feed(e);
  bool pressed = false;
  for (const test::Seen& s : Recorder::For(h))
    pressed |= s.message == WM_LBUTTONDOWN && s.lParam == MAKELPARAM(30, 20);
  EXPECT_TRUE(pressed) << "a press at screen (130,120) is the window's (30,20)";

  struct Key {
    SDL_Keycode sdl;
    WPARAM vk;
  } keys[] = {{SDLK_a, 'A'},        {SDLK_7, '7'},          {SDLK_F2, VK_F1 + 1}, {SDLK_RETURN, VK_RETURN},
              {SDLK_LEFT, VK_LEFT}, {SDLK_KP_8, VK_NUMPAD0 + 8}, {SDLK_LSHIFT, VK_SHIFT}, {SDLK_ESCAPE, VK_ESCAPE}};
  for (const Key& k : keys) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = k.sdl;
    Recorder::Clear();
    Feed(key);
    key.type = SDL_KEYUP;
    key.key.state = SDL_RELEASED;
    Feed(key);
    bool down = false;
    for (const test::Seen& s : Recorder::For(h)) down |= s.message == WM_KEYDOWN && s.wParam == k.vk;
    EXPECT_TRUE(down) << SDL_GetKeyName(k.sdl);
  }
}

TEST_F(SdlDisplay, ClosingTheOutputClosesTheMainWindow) {
  HWND h = Popup({0, 0, 50, 50});
  SDL_Event e{};
  e.type = SDL_QUIT;
  Recorder::Clear();
  Feed(e);
  bool closed = false;
  for (const test::Seen& s : Recorder::For(h)) closed |= s.message == WM_CLOSE;
  EXPECT_TRUE(closed);
}

TEST_F(SdlDisplay, TheMessageLoopPumpsTheDisplayWhileItWaits) {
  HWND h = Popup({100, 100, 300, 200});
  test::Pump();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.state = SDL_PRESSED;
  e.button.x = 110;
  e.button.y = 105;
  SDL_PushEvent(&e);
  test::Watchdog guard;
  MSG msg;
  ASSERT_GT(GetMessageA(&msg, h, WM_RBUTTONDOWN, WM_RBUTTONDOWN), 0);
  EXPECT_EQ(msg.lParam, MAKELPARAM(10, 5));
}

TEST_F(Display, UnderAnXServerTheWindowIsOnTheScreen) {
  test::Xvfb server;
  if (server.Name().empty()) GTEST_SKIP() << "Xvfb cannot start";
  setenv("DISPLAY", server.Name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  unsetenv("SDL_RENDER_DRIVER");
  unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  unsetenv("TARVO_DISPLAY");
  // As the program starts it: the window opens while the windows draw, and shows them once open.
  // SDL's start takes the environment's locale for a moment; the program goes on in the C locale.
  setenv("LC_ALL", "C.UTF-8", 1);
  display::StartMeanwhile(display::ChooseKind());
  const std::shared_future<bool> opened = display::Current()->Opened();
  while (opened.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    ASSERT_EQ(MB_CUR_MAX, 1u) << "the main thread saw the environment's locale";
  unsetenv("LC_ALL");
  Painted({200, 150, 300, 250}, kRed);
  {
    test::Watchdog guard;
    while (server.Pixel(250, 200) != 0xFF0000u) {
      test::Pump();
      usleep(1000);
    }
  }
  EXPECT_TRUE(user::PersonPresent());
  EXPECT_EQ(server.Pixel(250, 200), 0xFF0000u);
  EXPECT_EQ(server.Pixel(199, 200), Rgb(Desktop()));
  // Our pixels are composed already: no OpenGL stack is loaded to show them.
  const std::string maps = test::ReadFile("/proc/self/maps");
  for (const char* gl : {"libGL", "libEGL", "_dri.so", "libgallium"})
    EXPECT_EQ(maps.find(gl), std::string::npos) << gl;

  // The window system's cursor is the one the person sees; with none set, none shows.
  SetCursor(LoadCursorA(nullptr, IDC_HAND));
  display::Current()->PumpEvents();
  EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  SetCursor(nullptr);
  display::Current()->PumpEvents();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  display::Stop();
  unsetenv("DISPLAY");
}

TEST(DisplayImage, ACursorShowsWithStraightAlphaAndItsHotSpot) {
  // Monochrome, 8 x 2: screen kept, black, white, and inverted (shown opaque, white over black).
  const BYTE andPlane[] = {0xF0, 0, 0x0F, 0};
  const BYTE xorPlane[] = {0x00, 0, 0xFF, 0};
  HCURSOR mono = CreateCursor(nullptr, 3, 1, 8, 2, andPlane, xorPlane);
  ASSERT_NE(mono, nullptr);
  auto shown = display::ImageOfCursor(mono);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->image.width, 8);
  EXPECT_EQ(shown->image.height, 2);
  EXPECT_EQ(shown->hotSpot.x, 3);
  EXPECT_EQ(shown->hotSpot.y, 1);
  const uint32_t* p = shown->image.pixels.data();
  EXPECT_EQ(p[0] >> 24, 0u);
  EXPECT_EQ(p[4], 0xFF000000u);
  EXPECT_EQ(p[8], 0xFFFFFFFFu);
  EXPECT_EQ(p[12], 0xFFFFFFFFu);
  DestroyCursor(mono);

  // A colour cursor with half-transparent red keeps its colour and alpha.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::fill_n(static_cast<uint32_t*>(bits), 4, 0x80FF0000u);
  HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
  ICONINFO icon{FALSE, 0, 0, mask, colour};
  HCURSOR alpha = CreateIconIndirect(&icon);
  DeleteObject(colour);
  DeleteObject(mask);
  ASSERT_NE(alpha, nullptr);
  shown = display::ImageOfCursor(alpha);
  ASSERT_TRUE(shown);
  uint32_t half = shown->image.pixels[0];
  EXPECT_NEAR(static_cast<int>(half >> 24), 128, 2);
  EXPECT_GE((half >> 16) & 0xFF, 250u);
  EXPECT_LE(half & 0xFFFF, 0x0202u);
  DestroyCursor(alpha);
  EXPECT_FALSE(display::ImageOfCursor(nullptr));
}

TEST(DisplayImage, PpmHoldsThePixelsAndReportsAFileThatFails) {
  display::Image image{2, 1, {0xFF102030u, 0xFFFFFFFFu}};
  std::string path = test::MakeTempDir("ppm") + "/shot.ppm";
  ASSERT_TRUE(display::WritePpm(image, path));
  EXPECT_EQ(test::ReadFile(path), std::string("P6\n2 1\n255\n\x10\x20\x30\xFF\xFF\xFF", 17));
  EXPECT_EQ(image.At(0, 0), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(image.At(2, 0), CLR_INVALID);
  EXPECT_FALSE(display::WritePpm(image, test::Home() + "/no/such/folder/shot.ppm"));
}

}  // namespace
