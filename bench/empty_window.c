/* An empty SDL window at 1280 x 720 with SDL's renderer (SDL_RENDER_DRIVER chooses which),
 * cleared and shown every frame until it is closed or its seconds (argv[1]) are up: the
 * memory a window costs on a driver before any game draws in it, for bench/window_bench.sh. */
#include <SDL.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 5;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : NULL;
    if (!r) return 1;
    const Uint64 end = SDL_GetTicks64() + (Uint64)(seconds * 1000);
    int open = 1;
    while (open && SDL_GetTicks64() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) open = 0;
        SDL_SetRenderDrawColor(r, 30, 30, 40, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
