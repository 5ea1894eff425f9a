// Interrupts of a command-line program: Ctrl+C, SIGINT, SIGTERM and SIGHUP on
// POSIX systems, the console's Ctrl+C, Ctrl+Break and close events on
// Windows. Once caught, an interrupt is only noted; the program asks at safe
// points and stops there cleanly, with nothing of its output in place. A
// second interrupt ends the process at once: saving goes through temporary
// files that vanish with it or that a later save recognises and removes.
#pragma once

// Starts catching interrupts for the rest of the process.
void CatchInterrupts();

// 0 while no interrupt came; otherwise the exit status the interrupt asks
// for: 128 + the signal's number (130 for SIGINT, 143 for SIGTERM), 1 on
// Windows.
int InterruptStatus();

// Notes an interrupt with the given status (0 clears it); for the handlers
// and for tests.
void SetInterruptStatus(int status);
