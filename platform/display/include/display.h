// The display: what shows the composed screen to a person (SDL2) or keeps it for tests (headless).
//
// A presenter is chosen once, when the program starts its display. Both presenters compose the
// same screen image from the top-level windows' surfaces; they differ only in where it goes.
// Choice: TARVO_DISPLAY=headless or sdl; unset, the SDL2 presenter is used when DISPLAY or
// WAYLAND_DISPLAY names a display, else headless. Tests start the headless presenter explicitly.
// An SDL2 presenter that cannot open (or whose pump timer cannot be made) falls back to headless,
// with a "display: ..." line, so the program always runs.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gdi_surface.h"
#include "win_gdi_text.h"
#include "win_types.h"

namespace tarvo::display {

// A picture of the screen: 32-bit pixels 0xAARRGGBB (B, G, R, A in memory), rows top down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  // The pixel at (x, y) as a COLORREF (0x00BBGGRR); CLR_INVALID outside the image.
  COLORREF At(int x, int y) const;
};

// Where the composed screen goes. Start, mark dirty, pump, present and stop are the whole
// interface; the screen image and the merged dirty area are kept here for every presenter.
class Presenter {
 public:
  virtual ~Presenter() = default;

  // Opens the output for a screen of this size; false when it cannot. An output that opens on a
  // thread of its own (SDL) is opening when this returns: Opened tells how it went.
  bool Start(int width, int height);
  // Whether the output opened, once its opening has ended (any thread may wait for it); ready at
  // Start's return for an output that opens on the calling thread.
  virtual std::shared_future<bool> Opened() const;
  // Waits for an opening on a thread of its own to end, and ends that thread. Any thread.
  virtual void AwaitOpening() {}
  // Closes the output.
  void Stop();
  // Adds a screen rectangle to the dirty area (one bounding rectangle). Any thread.
  void MarkDirty(const RECT& screen);
  // Composes the dirty area from the windows and shows it; false when nothing was dirty.
  bool Present();
  // Feeds the output's pending mouse and keyboard events into the window system.
  virtual void PumpEvents() {}
  // How often the event loop should pump and present, in milliseconds; 0 for never (an output
  // without input of its own, presented on demand).
  virtual int PumpInterval() const { return 0; }
  // The screen as last presented.
  virtual Image Screen() const;

 protected:
  virtual bool Open(int width, int height) = 0;
  virtual void Close() = 0;
  // Composes `area` (screen coordinates, within the screen) and shows it. By default the screen is
  // composed into an image kept here and handed to Show; an output that holds 32-bit pixels of its
  // own composes straight into them instead, and keeps no second copy of the screen.
  virtual void ComposeAndShow(const RECT& area);
  // Shows `area` of the freshly composed kept screen.
  virtual void Show(const Image& screen, const RECT& area) = 0;
  // Composes `area` of the screen from the windows into `target` (32-bit BGRA in screen
  // coordinates, cut to the target's size).
  static void Compose(gdi::Surface& target, const RECT& area);
  int ScreenWidth() const { return screen_.width; }
  int ScreenHeight() const { return screen_.height; }

 private:
  std::mutex lock_;  // guards dirty_: windows of any thread report damage
  RECT dirty_{};
  Image screen_;  // its pixels are made at the first present that composes into it
};

// The headless presenter: keeps the pixels, shows them nowhere.
std::unique_ptr<Presenter> MakeHeadless();
// The SDL2 presenter: the whole screen in one window. Null when SDL2 is not built in.
std::unique_ptr<Presenter> MakeSdl();

enum class Kind { Headless, Sdl };
// The presenter the environment asks for (see the file comment).
Kind ChooseKind();

// Starts the display on the calling thread, which must be the thread that runs the windows'
// message loop (it is pumped from there); the screen size is the window system's. A display
// already started is stopped first. Returns the kind actually started.
Kind Start(Kind kind);
// As Start, but an SDL display opens on a thread of its own while the caller goes on: a program's
// own start needs no screen. Its pump takes the display up once the opening has ended, without
// waiting for it; a snapshot, Stop and PersonPresent wait for it. An opening that fails falls
// back to headless there, as Start's does.
void StartMeanwhile(Kind kind);
// Starts the display over a given presenter (tests use doubles); false, the presenter stopped,
// when it cannot open or its pump timer cannot be made.
bool Start(std::unique_ptr<Presenter> presenter);
// Stops the display (on the thread that started it). Windows keep drawing into their surfaces.
void Stop();
// The running presenter, or null.
Presenter* Current();

// Presents what is pending and returns the screen as a person would see it now. Headless when
// no display was started (a headless one is started on first use).
Image Snapshot();
// A cursor as the person's display shows it: its picture with straight alpha (0xAARRGGBB) and
// its hot spot. Nothing for a handle that is no cursor.
struct CursorImage {
  Image image;
  POINT hotSpot{};
};
std::optional<CursorImage> ImageOfCursor(HCURSOR cursor);

// Writes an image as a binary PPM (P6) for a person to look at; false when the file fails.
bool WritePpm(const Image& image, const std::string& path);

}  // namespace tarvo::display
