/* Counts the frames a program shows, for bench/window_bench.sh: preloaded into the game
 * (LD_PRELOAD), it counts the calls of SDL_RenderPresent and SDL_GL_SwapWindow and, when
 * the process ends, writes "presents swaps" into the file named by FRAME_COUNTER_OUT. The
 * same for every program measured, whatever it reports of itself. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

static unsigned long presents, swaps;

static void report(void) {
    const char* path = getenv("FRAME_COUNTER_OUT");
    if (!path || presents + swaps == 0) return; /* the launchers around the game show nothing */
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%lu %lu\n", presents, swaps);
    fclose(f);
}

__attribute__((constructor)) static void start(void) { atexit(report); }

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    ++presents;
    real(renderer);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    ++swaps;
    real(window);
}
