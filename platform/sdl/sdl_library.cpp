// Loading SDL2 when first needed.
#include "sdl_library.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace tarvo::sdl {
namespace {

constexpr char kLibrary[] = "libSDL2-2.0.so.0";

const Library* Open() {
  // Kept for the rest of the run: SDL's threads (audio, input) may outlive any one user. Lazily
  // bound: of the forty libraries' symbols few are ever called, and binding all of them up front
  // took a sixth of the loading.
  void* handle = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "platform: %s\n", dlerror());
    return nullptr;
  }
  auto* library = new Library;
  bool complete = true;
  const auto bind = [&](auto& entry, const char* name) {
    void* symbol = dlsym(handle, name);
    std::memcpy(&entry, &symbol, sizeof entry);  // an object pointer that holds a function's address
    if (!symbol) {
      std::fprintf(stderr, "platform: %s has no %s\n", kLibrary, name);
      complete = false;
    }
  };
#define TARVO_SDL_BIND(name) bind(library->name, #name);
  TARVO_SDL_ENTRIES(TARVO_SDL_BIND)
#undef TARVO_SDL_BIND
  if (complete) return library;
  delete library;
  return nullptr;
}

struct Openings {
  std::mutex lock;
  std::condition_variable ended;
  int underWay = 0;
};

Openings& VideoOpenings() {
  static auto* openings = new Openings;  // never destroyed: an opening may end while the process exits
  return *openings;
}

}  // namespace

std::unique_lock<std::mutex> HoldSubsystems() {
  static auto* subsystems = new std::mutex;  // never destroyed: the sound's device closes at exit
  return std::unique_lock<std::mutex>(*subsystems);
}

void VideoOpeningBegins() {
  std::lock_guard<std::mutex> g(VideoOpenings().lock);
  ++VideoOpenings().underWay;
}

void VideoOpeningEnded() {
  Openings& o = VideoOpenings();
  {
    std::lock_guard<std::mutex> g(o.lock);
    --o.underWay;
  }
  o.ended.notify_all();
}

void AwaitVideoOpening() {
  Openings& o = VideoOpenings();
  std::unique_lock<std::mutex> g(o.lock);
  o.ended.wait(g, [&o] { return o.underWay == 0; });
}

const Library* Load() {
  static const Library* library = Open();
  return library;
}

}  // namespace tarvo::sdl
