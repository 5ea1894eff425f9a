// How many processors this process may run on: the machine's, less those
// its affinity (taskset, a job object, start /affinity) keeps it from. At
// least 1.
#pragma once

unsigned UsableCores();
