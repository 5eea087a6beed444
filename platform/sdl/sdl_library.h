// SDL2 as the display and the sound use it, loaded at their first need rather than with the
// program: SDL2 brings about forty libraries (X11, Wayland, PulseAudio, D-Bus and more) whose
// loading made a third of a headless start, which shows no window and plays no sound before its
// first picture.
#pragma once

#include <SDL.h>

#include <mutex>

namespace tarvo::sdl {

// Every SDL2 function the platform calls.
#define TARVO_SDL_ENTRIES(X)                                                                          \
  X(SDL_BuildAudioCVT) X(SDL_CloseAudioDevice) X(SDL_ConvertAudio) X(SDL_ConvertPixels)               \
  X(SDL_CreateColorCursor) X(SDL_CreateRGBSurfaceFrom) X(SDL_CreateWindow) X(SDL_DestroyWindow)       \
  X(SDL_FillRect) X(SDL_FreeCursor) X(SDL_FreeSurface) X(SDL_GetAudioDeviceName) X(SDL_GetError)      \
  X(SDL_GetNumAudioDevices) X(SDL_GetWindowSurface) X(SDL_InitSubSystem) X(SDL_IntersectRect)         \
  X(SDL_LockAudioDevice) X(SDL_LockSurface) X(SDL_MapRGB) X(SDL_MixAudioFormat) X(SDL_OpenAudioDevice) \
  X(SDL_PauseAudioDevice) X(SDL_PollEvent) X(SDL_Quit) X(SDL_QuitSubSystem) X(SDL_SetCursor)          \
  X(SDL_SetHint) X(SDL_SetWindowTitle) X(SDL_ShowCursor) X(SDL_TLSCleanup) X(SDL_UnlockAudioDevice)    \
  X(SDL_UnlockSurface) X(SDL_UpdateWindowSurfaceRects) X(SDL_WasInit)

struct Library {
#define TARVO_SDL_POINTER(name) decltype(&::name) name = nullptr;
  TARVO_SDL_ENTRIES(TARVO_SDL_POINTER)
#undef TARVO_SDL_POINTER
};

// The library's entries, loaded at the first call (from any thread); null when SDL2 or one of
// its entries is missing: then there is no SDL window and no sound device, as when SDL fails.
const Library* Load();

// SDL starts and stops its subsystems under no lock of its own, and the display and the sound
// open theirs on threads of their own: whoever starts or stops one holds this meanwhile.
std::unique_lock<std::mutex> HoldSubsystems();

// The display opens SDL's video on a thread of its own while the program starts, and the sound
// tells from whether the video is up who takes SIGINT and SIGTERM; so whoever starts SDL's audio
// first waits for that opening to end. Begins is called on the thread that starts the opening,
// before it starts; Ended on the opening thread once it is done with SDL.
void VideoOpeningBegins();
void VideoOpeningEnded();
void AwaitVideoOpening();

}  // namespace tarvo::sdl
