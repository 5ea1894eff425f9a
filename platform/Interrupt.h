// Interrupts of a command-line program: Ctrl+C, SIGINT, SIGTERM and SIGHUP on
// POSIX systems, the console's Ctrl+C, Ctrl+Break and close events on
// Windows. Once caught, an interrupt is only noted; the program asks at safe
// points and stops there cleanly, with nothing of its output in place. A
// second interrupt ends the process at once (saving goes through temporary
// files that vanish with it or that a later run recognises and removes),
// except while interrupts are held: from the moment a file is put in place
// the run must end by saying that it was written.
#pragma once

// Starts catching interrupts for the rest of the process.
void CatchInterrupts();

// 0 while no interrupt came; otherwise the exit status the interrupt asks
// for: 128 + the signal's number (130 for SIGINT, 143 for SIGTERM), 1 on
// Windows.
int InterruptStatus();

// While held (more holds than releases), a second interrupt no longer ends
// the process; the first one is noted either way. A save holds them from
// just before it puts its file in place, and releases them only when that
// failed.
void HoldInterrupts();
void ReleaseInterrupts();
bool InterruptsHeld();

// Notes an interrupt with the given status (0 clears it); for the handlers
// and for tests.
void SetInterruptStatus(int status);
