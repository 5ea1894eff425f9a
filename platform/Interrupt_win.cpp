// The console's Ctrl+C, Ctrl+Break and close events noted for the program;
// a second Ctrl+C ends it at once unless interrupts are held. A close event ends the process when its
// handler returns, so the handler waits a while for the program to stop at
// its next safe point.
#include <windows.h>

#include "platform/Interrupt.h"

namespace {

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (InterruptStatus() != 0 && !InterruptsHeld() && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT))
    ExitProcess(1);
  SetInterruptStatus(1);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(4000);
  return TRUE;
}

}  // namespace

void CatchInterrupts() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }
