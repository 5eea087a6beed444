// The start-up benchmark's reference: the least an SDL program does to show a picture, a
// 1024 x 768 window filled once and presented once. It writes "painted" on its output when the
// picture is presented, then waits for its input to end, so that what it holds can be read. Its
// window surface is SDL's software one, as the program's is: left to decide, SDL would load the GL
// stack to find out whether a texture would serve.
#include <SDL.h>
#include <stdio.h>
#include <unistd.h>

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x30, 0x60, 0x90));
  SDL_UpdateWindowSurface(window);
  printf("painted\n");
  fflush(stdout);
  char c;
  while (read(STDIN_FILENO, &c, 1) > 0) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
