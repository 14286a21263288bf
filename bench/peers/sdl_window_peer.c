/* The peer of the window figures: a minimal SDL2 program that opens a
 * 720x400 window, draws one frame (a grey rectangle on black) and then, at
 * every key, draws the rectangle again in the other colour, until the
 * window is closed. */
#include <SDL2/SDL.h>

static void draw(SDL_Window* window, int lit) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == NULL) return;
  SDL_Rect rect = {8, 8, 72, 16};
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_FillRect(surface, &rect,
               lit ? SDL_MapRGB(surface->format, 0xAA, 0xAA, 0xAA)
                   : SDL_MapRGB(surface->format, 0x55, 0x55, 0x55));
  SDL_UpdateWindowSurface(window);
}

int main(void) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 400, 0);
  if (window == NULL) return 1;
  int lit = 1;
  draw(window, lit);
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_KEYDOWN) draw(window, lit = !lit);
  }
  SDL_Quit();
  return 0;
}
