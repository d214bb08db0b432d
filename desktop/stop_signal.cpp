#include "desktop/stop_signal.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace zeffolo::desktop {
namespace {

std::atomic<int> gSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The second a clean close may take. SIGALRM's own action ends the process.
constexpr unsigned kGraceSeconds = 1;

extern "C" void onStopSignal(int sig) {
  if (gSignal.exchange(sig) == 0) ::alarm(kGraceSeconds);
}

}  // namespace

void installStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
  // SIGALRM keeps its default action: it ends the process.
  struct sigaction alarmAction {};
  alarmAction.sa_handler = SIG_DFL;
  sigemptyset(&alarmAction.sa_mask);
  sigaction(SIGALRM, &alarmAction, nullptr);
}

bool stopRequested() {
  return gSignal.load() != 0;
}

int stoppedExitCode() {
  return 128 + gSignal.load();
}

}  // namespace zeffolo::desktop
