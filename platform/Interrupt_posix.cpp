// SIGINT, SIGTERM and SIGHUP noted for the program; a second one ends it at
// once, unless interrupts are held. Without SA_RESTART, so that a write
// blocked on a full pipe returns. SIGPIPE and SIGXFSZ are ignored: a write
// to a closed pipe or beyond the file size limit fails (EPIPE, EFBIG), which
// the program reports like any failed write.
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/Interrupt.h"

namespace {

extern "C" void OnSignal(int signal) {
  const int status = 128 + signal;
  if (InterruptStatus() == 0) {
    SetInterruptStatus(status);
  } else if (!InterruptsHeld()) {
    _exit(status);
  }
}

}  // namespace

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}
