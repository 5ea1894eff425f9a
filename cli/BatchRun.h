// The batch program's work, apart from the process: reads the selection as the
// dialog does, runs the dialog's conversion pass with the positions of a
// settings file, and writes the result in place or elsewhere. It runs on the
// tool frame (tool/ToolSupport.h): the frame's road with the reading and the
// conversion side by side, and runs of its own for --report, --dump and
// --preview, which write nothing in the selection's place. Messages go to
// out and err (UTF-8); the result is the process's exit code.
//
// The user's file is never lost: only a regular file is read or replaced
// (FIFOs, devices and sockets are refused without waiting on them), a file
// that is no selection of the host CAD or that a NUL character would cut
// short is refused, the converted file goes to a temporary file of this run's
// own beside the target and replaces it in one step only when whole, and an
// interrupt, a full disk or exhausted memory leave the target as it was and
// no temporary file. The Escape key is never consulted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/BatchOptions.h"
#include "tool/ToolSupport.h"

// The exit codes, the output streams and the refusals are those every tool
// of the library shares (tool/ToolSupport.h).
using cadtool::kExitFile;
using cadtool::kExitOk;
using cadtool::kExitUsage;
using cadtool::OutputStream;
using cadtool::StringOutput;

// Parses the arguments and runs; --help and usage errors included.
int RunBatchCommand(const std::vector<std::u16string>& args, OutputStream& out, std::string& err);
int RunBatchCommand(const std::vector<std::u16string>& args, std::string& out, std::string& err);

// The whole process: catches interrupts, runs, writes to the standard streams.
int RunBatchProcess(const std::vector<std::u16string>& args);
