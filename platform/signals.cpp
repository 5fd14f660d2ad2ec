// signals: the handlers of the signals the game answers, each only setting a flag.
#include "platform/signals.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

#include "game/timing.h"

// When the process went on after its last stop; 0 once taken.
static std::atomic<int64_t> continued_at{0};
static void (*quit_handler)() = nullptr;

// The library's own handlers shut it down from inside the signal, which deadlocks against a
// frame holding the screen: Ctrl+C or a logout would hang the game. Asking the loop to end
// instead lets the normal shutdown run.
static void OnQuitSignal(int) {
  if (quit_handler != nullptr) quit_handler();
}

void QuitOnSignals(void (*on_quit)()) {
  quit_handler = on_quit;
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaction(signal_number, &action, nullptr);
  }
}

void NoteContinued(int64_t now_ns) { continued_at.store(now_ns); }

bool ContinuePending() { return continued_at.load() != 0; }

int64_t TakeContinued() { return continued_at.exchange(0); }

static void OnContinued(int) { NoteContinued(MonotonicNs()); }

void WatchForStops() {
  struct sigaction action = {};
  action.sa_handler = OnContinued;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGCONT, &action, nullptr);
}
