// Preloaded into the game (LD_PRELOAD) to time its frames as the player sees them: every present
// (SDL_UpdateWindowSurface, SDL_RenderPresent, SDL_GL_SwapWindow) is stamped when it returns,
// with the process's and the calling thread's CPU time. The stamps stay in memory and are written
// at exit as text lines "realtime_ns monotonic_ns process_cpu_ns thread_cpu_ns kind"; the first line
// is the moment the hook was loaded (the process's start, before main).
//   cc -O2 -shared -fPIC -o present_hook.so present_hook.c -ldl
//   TROVIQUE_PRESENT_LOG=frames.txt LD_PRELOAD=./present_hook.so trovique ...
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct {
  int64_t real, mono, proc, thread;
  int kind;  // 0 the start, 1 SDL_UpdateWindowSurface, 2 SDL_RenderPresent, 3 SDL_GL_SwapWindow
} Stamp;

enum { kMaxStamps = 1 << 20 };  // some 4.8 hours at 60 fps
static Stamp* stamps;
static size_t count;

static int64_t Now(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static void Stamp_(int kind) {
  if (!stamps || count >= kMaxStamps) return;
  Stamp* s = &stamps[count++];
  s->real = Now(CLOCK_REALTIME);
  s->mono = Now(CLOCK_MONOTONIC);
  s->proc = Now(CLOCK_PROCESS_CPUTIME_ID);
  s->thread = Now(CLOCK_THREAD_CPUTIME_ID);
  s->kind = kind;
}

__attribute__((constructor)) static void Start(void) {
  stamps = malloc(sizeof(Stamp) * kMaxStamps);
  Stamp_(0);
}

__attribute__((destructor)) static void Finish(void) {
  const char* path = getenv("TROVIQUE_PRESENT_LOG");
  if (!path || !stamps) return;
  FILE* f = fopen(path, "w");
  if (!f) return;
  for (size_t i = 0; i < count; ++i) {
    fprintf(f, "%lld %lld %lld %lld %d\n", (long long)stamps[i].real, (long long)stamps[i].mono,
            (long long)stamps[i].proc, (long long)stamps[i].thread, stamps[i].kind);
  }
  fclose(f);
}

struct SDL_Window;
struct SDL_Renderer;

int SDL_UpdateWindowSurface(struct SDL_Window* w) {
  static int (*real)(struct SDL_Window*);
  if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  const int r = real(w);
  Stamp_(1);
  return r;
}

void SDL_RenderPresent(struct SDL_Renderer* renderer) {
  static void (*real)(struct SDL_Renderer*);
  if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  Stamp_(2);
}

void SDL_GL_SwapWindow(struct SDL_Window* w) {
  static void (*real)(struct SDL_Window*);
  if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(w);
  Stamp_(3);
}
