// A preload for the windowed game: counts the heap allocations its main thread makes between
// two moments of a run and says, from each one's call stack, whose they are — the graphics
// and window stack (Mesa, the GL and EGL dispatch, X11/xcb, SDL) or the game itself (its
// binary and the libraries it calls: Bullet, SQLite, fmt, the C++ library). It also counts the
// frames shown in that time (SDL_GL_SwapWindow), so the figure is per frame.
//
//   cc -O2 -shared -fPIC -o alloc_window.so bench/alloc_window.c -ldl
//   ALLOC_FROM=5 ALLOC_TO=15 LD_PRELOAD=./alloc_window.so vorlintz ...
//
// ALLOC_FROM and ALLOC_TO are seconds since start. ALLOC_STACKS=FILE also writes the stack of
// each of the game's own allocations there, ALLOC_DRIVER_STACKS=FILE those of the graphics and
// window stack (with the game's frames that led there). The result goes to standard error at
// exit.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

static double gFrom = 1e30, gTo = 1e30, gStart;
static pid_t gMain;
static int gStacksFd = -1;
static int gDriverStacksFd = -1;
static unsigned long gDriver, gGame, gFrames;
static __thread int tBusy;

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static int InWindow(void) {
  if (gStart == 0) return 0;
  const double t = Now() - gStart;
  return t >= gFrom && t < gTo;
}

static int Contains(const char* s, const char* part) { return s && strstr(s, part) != NULL; }

// 1: the graphics and window stack, 0: the game, -1: not decided by this frame.
static int Whose(const char* object) {
  static const char* const kDriver[] = {"libGL",    "libEGL",   "libgallium", "libLLVM",   "mesa",
                                        "dri",      "libglapi", "libX",       "libxcb",    "libdrm",
                                        "libSDL2-", "libSDL2.", "libwayland", "libvulkan", "libgbm"};
  static const char* const kNeutral[] = {"libc.so",   "libc-",   "ld-linux", "alloc_window",
                                         "libstdc++", "libm.so", "libgcc_s"};
  for (size_t i = 0; i < sizeof kNeutral / sizeof *kNeutral; ++i)
    if (Contains(object, kNeutral[i])) return -1;
  for (size_t i = 0; i < sizeof kDriver / sizeof *kDriver; ++i)
    if (Contains(object, kDriver[i])) return 1;
  return 0;
}

static void Count(void) {
  if (tBusy || !InWindow() || (pid_t)syscall(SYS_gettid) != gMain) return;
  tBusy = 1;
  void* frames[32];
  const int n = backtrace(frames, 32);
  int whose = 0;
  for (int i = 1; i < n; ++i) {
    Dl_info info;
    if (!dladdr(frames[i], &info)) continue;
    const int w = Whose(info.dli_fname);
    if (w >= 0) {
      whose = w;
      break;
    }
  }
  if (whose) {
    ++gDriver;
    if (gDriverStacksFd >= 0) {
      static const char kLine[] = "alloc\n";
      (void)!write(gDriverStacksFd, kLine, sizeof kLine - 1);
      backtrace_symbols_fd(frames + 1, n - 1, gDriverStacksFd);
    }
  } else {
    ++gGame;
    if (gStacksFd >= 0) {
      static const char kLine[] = "alloc\n";
      (void)!write(gStacksFd, kLine, sizeof kLine - 1);
      backtrace_symbols_fd(frames + 1, n - 1, gStacksFd);
    }
  }
  tBusy = 0;
}

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  Count();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (InWindow()) ++gFrames;
  real(window);
}

__attribute__((constructor)) static void Start(void) {
  gMain = getpid();
  const char* from = getenv("ALLOC_FROM");
  const char* to = getenv("ALLOC_TO");
  const char* stacks = getenv("ALLOC_STACKS");
  if (from) gFrom = atof(from);
  if (to) gTo = atof(to);
  if (stacks) gStacksFd = open(stacks, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const char* driverStacks = getenv("ALLOC_DRIVER_STACKS");
  if (driverStacks) gDriverStacksFd = open(driverStacks, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  void* warm[1];
  tBusy = 1;
  backtrace(warm, 1);  // loads the unwinder before anything is counted
  tBusy = 0;
  gStart = Now();
}

__attribute__((destructor)) static void Stop(void) {
  const double f = gFrames ? (double)gFrames : 1.0;
  fprintf(stderr,
          "alloc_window: %lu frames in [%g s, %g s); main-thread allocations: graphics/window %lu (%.2f a "
          "frame), game %lu (%.2f a frame)\n",
          gFrames, gFrom, gTo, gDriver, (double)gDriver / f, gGame, (double)gGame / f);
}
