// The batch program's work, apart from the process: reads the selection as the
// dialog does, runs the dialog's conversion pass with the positions of a
// settings file, and writes the result in place or elsewhere. Messages go to
// out and err (UTF-8); the result is the process's exit code.
//
// Nothing is written when an error is reported: the converted file goes to a
// temporary file beside the target and replaces it only when whole, so the
// input is never left half-written or removed.
#pragma once

#include <string>

#include "cli/BatchOptions.h"

inline constexpr int kExitOk = 0;
inline constexpr int kExitFile = 1;   // a file could not be found, read or written
inline constexpr int kExitUsage = 2;  // the command line was not understood

int RunBatch(const BatchOptions& options, std::string& out, std::string& err);

// Parses the arguments and runs; --help and usage errors included.
int RunBatchCommand(const std::vector<std::u16string>& args, std::string& out, std::string& err);
