// background_thread: the library's background manager, the same rounds asleep in between.
#include "platform/background_thread.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>

namespace {

constexpr int MAX_FUNCS = 16;  // as many as the library's own manager holds
constexpr long ROUND_NS = 10000000;
constexpr long NS_PER_S = 1000000000;

bg_func funcs[MAX_FUNCS];
int max_func = 0;  // one past the highest slot in use
pthread_t thread;
std::atomic<bool> thread_alive{false};
pthread_mutex_t cli_mutex;
pthread_cond_t cli_cond;
int cli_count = 0;  // under cli_mutex: while above 0, no round runs

void Later(timespec& at, long ns) {
  at.tv_nsec += ns;
  while (at.tv_nsec >= NS_PER_S) {
    at.tv_nsec -= NS_PER_S;
    at.tv_sec++;
  }
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

void* Rounds(void*) {
  // Signals are the main thread's, as with the library's own thread.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  while (thread_alive.load()) {
    Later(next, ROUND_NS);
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // A round late by more than a round (a stopped process, a held switch) is not made up
    // in a burst: the library's thread ran one extra round at most.
    timespec late = next;
    Later(late, ROUND_NS);
    if (Before(late, now)) next = now;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    pthread_mutex_lock(&cli_mutex);
    while (cli_count > 0) pthread_cond_wait(&cli_cond, &cli_mutex);
    for (int n = 0; n < max_func; n++) {
      if (funcs[n] != nullptr) funcs[n](1);
    }
    pthread_mutex_unlock(&cli_mutex);
  }
  return nullptr;
}

void EnableInterrupts() {
  pthread_mutex_lock(&cli_mutex);
  if (--cli_count == 0) pthread_cond_signal(&cli_cond);
  pthread_mutex_unlock(&cli_mutex);
}

void DisableInterrupts() {
  pthread_mutex_lock(&cli_mutex);
  cli_count++;
  pthread_mutex_unlock(&cli_mutex);
}

int InterruptsDisabled() { return cli_count; }

int Init() {
  for (bg_func& f : funcs) f = nullptr;
  max_func = 0;
  cli_count = 0;
  pthread_mutex_init(&cli_mutex, nullptr);
  pthread_cond_init(&cli_cond, nullptr);
  thread_alive = true;
  if (pthread_create(&thread, nullptr, Rounds, nullptr) != 0) {
    thread_alive = false;
    pthread_mutex_destroy(&cli_mutex);
    pthread_cond_destroy(&cli_cond);
    return -1;
  }
  return 0;
}

void Exit() {
  if (!thread_alive.exchange(false)) return;
  pthread_join(thread, nullptr);
  pthread_mutex_destroy(&cli_mutex);
  pthread_cond_destroy(&cli_cond);
}

int Register(bg_func f) {
  DisableInterrupts();
  int slot = 0;
  while (slot < MAX_FUNCS && funcs[slot] != nullptr) slot++;
  const int result = slot == MAX_FUNCS ? -1 : 0;
  if (result == 0) {
    funcs[slot] = f;
    if (slot == max_func) max_func++;
  }
  EnableInterrupts();
  return result;
}

int RemoveFunc(bg_func f) {
  int slot = 0;
  while (slot < max_func && funcs[slot] != f) slot++;
  if (slot == max_func) return -1;
  funcs[slot] = nullptr;
  while (max_func > 0 && funcs[max_func - 1] == nullptr) max_func--;
  return 0;
}

// A callback may unregister itself (the X driver's, on the window's close, exits the
// program from there) while its round holds the switch's lock: no locking then, as the
// library's own manager does.
int Unregister(bg_func f) {
  if (thread_alive.load() && pthread_equal(pthread_self(), thread)) return RemoveFunc(f);
  DisableInterrupts();
  const int result = RemoveFunc(f);
  EnableInterrupts();
  return result;
}

}  // namespace

// The library takes its threaded background manager by this name; defined here, it is the
// game's.
extern "C" {
struct bg_manager _bg_man_pthreads = {
    1, Init, Exit, Register, Unregister, EnableInterrupts, DisableInterrupts, InterruptsDisabled};
}

bool BackgroundThreadIsOurs() { return _unix_bg_man == &_bg_man_pthreads; }
