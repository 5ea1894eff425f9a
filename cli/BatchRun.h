// The batch program's work, apart from the process: reads the selection as the
// dialog does, runs the dialog's conversion pass with the positions of a
// settings file, and writes the result in place or elsewhere. Messages go to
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

inline constexpr int kExitOk = 0;
inline constexpr int kExitFile = 1;   // a file could not be read or written, memory ran out
inline constexpr int kExitUsage = 2;  // the command line was not understood
// An interrupt ends the run with the status InterruptStatus() gives (130 for
// SIGINT, 143 for SIGTERM, 1 on Windows).

// Where the program's standard output goes.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // False when the text could not be written; the run then fails.
  virtual bool Write(std::string_view text) = 0;
  // Why the last write failed.
  virtual std::string FailureReason() const = 0;
};

// Collects the output in a string.
class StringOutput final : public OutputStream {
 public:
  explicit StringOutput(std::string& text) : text_(text) {}
  bool Write(std::string_view text) override {
    text_ += text;
    return true;
  }
  std::string FailureReason() const override { return {}; }

 private:
  std::string& text_;
};

int RunBatch(const BatchOptions& options, OutputStream& out, std::string& err);
int RunBatch(const BatchOptions& options, std::string& out, std::string& err);

// Parses the arguments and runs; --help and usage errors included.
int RunBatchCommand(const std::vector<std::u16string>& args, OutputStream& out, std::string& err);
int RunBatchCommand(const std::vector<std::u16string>& args, std::string& out, std::string& err);

// The whole process: catches interrupts, runs, writes to the standard streams.
int RunBatchProcess(const std::vector<std::u16string>& args);
