// Loading SDL2 when first needed.
#include "sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace tarvo::sdl {
namespace {

constexpr char kLibrary[] = "libSDL2-2.0.so.0";

const Library* Open() {
  // Kept for the rest of the run: SDL's threads (audio, input) may outlive any one user.
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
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

}  // namespace

const Library* Load() {
  static const Library* library = Open();
  return library;
}

}  // namespace tarvo::sdl
