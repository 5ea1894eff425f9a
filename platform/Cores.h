// How many processors this process may run on: the machine's, less those
// its affinity (taskset, a job object, start /affinity) keeps it from. At
// least 1.
#pragma once

unsigned UsableCores();

// Whether the process's memory is held to a limit of address space or data
// (ulimit -v, ulimit -d; a job object's memory limit on Windows): then a
// second thread's stack and heap may be refused where one thread would do.
bool MemoryLimited();
