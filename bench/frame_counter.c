/* Counts the frames a program shows, for bench/window_bench.sh: preloaded into the game
 * (LD_PRELOAD), it counts the calls of SDL_RenderPresent and SDL_GL_SwapWindow and keeps
 * "presents swaps" in the file named by FRAME_COUNTER_OUT, rewritten about every quarter of
 * a second and when the process ends, so that a watcher can take the count over any stretch
 * of the run. The same for every program measured, whatever it reports of itself. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static unsigned long presents, swaps;
static double lastWritten;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void report(void) {
    const char* path = getenv("FRAME_COUNTER_OUT");
    if (!path || presents + swaps == 0) return; /* the launchers around the game show nothing */
    char tmp[4096];
    snprintf(tmp, sizeof tmp, "%s.tmp", path);
    FILE* f = fopen(tmp, "w");
    if (!f) return;
    fprintf(f, "%lu %lu\n", presents, swaps);
    fclose(f);
    rename(tmp, path);
}

static void counted(void) {
    const double t = now();
    if (t - lastWritten >= 0.25) {
        lastWritten = t;
        report();
    }
}

__attribute__((constructor)) static void start(void) { atexit(report); }

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    ++presents;
    real(renderer);
    counted();
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    ++swaps;
    real(window);
    counted();
}
