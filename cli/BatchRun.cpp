// Running one batch conversion; see BatchRun.h.
#include "cli/BatchRun.h"

#include <cerrno>
#include <cstdio>
#include <future>
#include <new>
#include <system_error>

#include "cli/BatchVersion.h"
#include "cli/Dump.h"
#include "common/MyFunc.h"
#include "conversion/Census.h"
#include "conversion/Conversion.h"
#include "conversion/SettingsFile.h"
#include "exchange/BackgroundSave.h"
#include "exchange/CadExchange.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileSys.h"
#include "platform/Interrupt.h"

namespace {

std::string Show(std::u16string_view path) {
  std::string s = "'";
  Utf16ToUtf8(path, s);
  s += '\'';
  return s;
}

std::string Reason(std::error_code error) {
  return error ? error.message() : std::string("unknown reason");
}

bool EndsWithSeparator(std::u16string_view p) {
  return !p.empty() && (p.back() == u'/' || p.back() == u'\\');
}

// A run that has failed: the message for standard error and the exit code.
struct Failure {
  std::string message;
  int code = kExitFile;
};

// Tells why path cannot be read as a regular file; empty when it can.
std::string RefusalToRead(std::u16string_view path, PathKind kind, std::error_code error) {
  switch (kind) {
    case PathKind::File: return {};
    case PathKind::Missing: return "cannot read " + Show(path) + ": " + Reason(error);
    case PathKind::Unknown: return "cannot read " + Show(path) + ": " + Reason(error);
    default: return "cannot read " + Show(path) + ": it is " + DescribePathKind(kind) + ", not a regular file";
  }
}

// The selection file an INPUT names: the file itself, or JWC_TEMP.TXT in the
// folder. Nothing is opened.
bool ResolveInput(std::u16string_view input, std::u16string& file, Failure& failure) {
  std::error_code error;
  const PathKind kind = KindOfPath(input, error);
  if (kind == PathKind::Folder) {
    std::u16string inFolder(input);
    if (!EndsWithSeparator(inFolder)) inFolder += u'/';
    inFolder += kSelectionFileName;
    const PathKind inner = KindOfPath(inFolder, error);
    if (inner == PathKind::Missing) {
      failure.message = "no selection in the folder " + Show(input) + " (expected JWC_TEMP.TXT there)";
      return false;
    }
    failure.message = RefusalToRead(inFolder, inner, error);
    file = std::move(inFolder);
    return failure.message.empty();
  }
  if (kind == PathKind::Missing) {
    failure.message = "no selection at " + Show(input) + " (expected a file, or a folder holding JWC_TEMP.TXT): " +
                      Reason(error);
    return false;
  }
  failure.message = RefusalToRead(input, kind, error);
  file = std::u16string(input);
  return failure.message.empty();
}

bool ReadMapping(const BatchOptions& options, SxfMapping& mapping, Failure& failure) {
  if (options.reset) {
    mapping = ResetMapping();
    return true;
  }
  mapping = SxfMapping{};  // the first-run positions
  if (options.settingsPath.empty()) return true;
  std::error_code error;
  const PathKind kind = KindOfPath(options.settingsPath, error);
  if (kind != PathKind::File) {
    failure.message = "cannot read the settings file " + Show(options.settingsPath) + ": " +
                      (kind == PathKind::Missing || kind == PathKind::Unknown
                           ? Reason(error)
                           : std::string("it is ") + DescribePathKind(kind) + ", not a regular file");
    return false;
  }
  DialogSettings settings;
  if (!ReadSettingsFile(options.settingsPath, settings, &error)) {
    failure.message = "cannot read the settings file " + Show(options.settingsPath) + ": " + Reason(error);
    return false;
  }
  // As the dialog's lists would show them: a position a list lacks is none.
  mapping = AsListsShowIt(settings.mapping);
  return true;
}

// An existing output target must be a regular file (or a link to one).
bool CheckTarget(std::u16string_view target, Failure& failure) {
  std::error_code error;
  const PathKind kind = KindOfPath(target, error);
  if (kind == PathKind::File || kind == PathKind::Missing) return true;
  failure.message = "cannot write " + Show(target) + ": " +
                    (kind == PathKind::Unknown ? Reason(error)
                                               : std::string("it is ") + DescribePathKind(kind) + ", not a regular file");
  return false;
}

bool IsSelectionStart(std::u16string_view firstLine) {
  while (!firstLine.empty() && (firstLine.back() == u' ' || firstLine.back() == u'\t')) firstLine.remove_suffix(1);
  return firstLine == u"hq" || firstLine == u"hd";
}

bool ReadSelection(const std::u16string& input, bool force, TCadData& store, Failure& failure) {
  TempFileReport report;
  switch (LoadSelection(store, input, &report)) {
    case SelectionState::Read: break;
    case SelectionState::CutAtNul:
      failure.message = "refusing " + Show(input) +
                        ": it holds a NUL character, which would cut the selection short there";
      return false;
    case SelectionState::Absent:
    case SelectionState::Unreadable:
      failure.message = report.outOfMemory ? "out of memory while reading " + Show(input)
                                           : "cannot read " + Show(input) + ": " + Reason(report.error);
      return false;
  }
  if (!force && report.anyLine && !IsSelectionStart(report.firstLine)) {
    failure.message = "refusing " + Show(input) + ": not a selection file written by the host CAD (first line is " +
                      Show(report.firstLine) + "); --force converts it anyway";
    return false;
  }
  return true;
}

// Counts the written entities on a second thread while the save finishes;
// -1 when memory ran out for the count.
int32_t CountWhileSaving(const TCadData& store, BackgroundSave& save, bool& saved) {
  std::future<int32_t> counting;
  try {
    counting = std::async(std::launch::async, [&store] { return CountOutputEntities(store); });
  } catch (const std::system_error&) {
    saved = save.Finish();
    return CountOutputEntities(store);
  }
  saved = save.Finish();
  try {
    return counting.get();
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool StopRequested() { return InterruptStatus() != 0; }

class Runner {
 public:
  Runner(const BatchOptions& options, OutputStream& out, std::string& err)
      : options_(options), out_(out), err_(err) {}

  int Run() {
    try {
      return Work();
    } catch (const std::bad_alloc&) {
      return Fail(written_ ? "out of memory after the converted selection was written to " + Show(target_)
                           : "out of memory; nothing was written");
    }
  }

 private:
  int Fail(const std::string& message, int code = kExitFile) {
    err_ += "r318-batch: " + message + "\n";
    return code;
  }
  int Fail(const Failure& f) { return Fail(f.message, f.code); }

  int Interrupted() {
    return Fail(std::string("interrupted; nothing was written") +
                    (options_.report || options_.dump ? "" : ", " + Show(target_) + " is as it was"),
                InterruptStatus());
  }

  bool Print(std::string_view text) {
    if (outFailed_) return false;
    if (out_.Write(text)) return true;
    outFailed_ = true;
    return false;
  }

  int OutputFailed(const std::string& what) {
    if (StopRequested()) return Interrupted();  // the interrupt cut the write short
    return Fail("cannot write " + what + " to standard output: " + out_.FailureReason());
  }

  int Work() {
    Failure failure;
    std::u16string input;
    SxfMapping mapping;
    if (!ResolveInput(options_.input, input, failure) || !ReadMapping(options_, mapping, failure)) return Fail(failure);
    const bool writes = !options_.report && !options_.dump;
    target_ = options_.outputPath.empty() ? input : options_.outputPath;
    if (writes && !CheckTarget(target_, failure)) return Fail(failure);

    TCadData store;
    if (!ReadSelection(input, options_.force, store, failure)) return Fail(failure);
    if (StopRequested()) return Interrupted();

    if (options_.dump) {
      if (!DumpStore(store, [this](std::string_view piece) { return !StopRequested() && Print(piece); })) {
        return StopRequested() ? Interrupted() : OutputFailed("the listing");
      }
    }
    const SxfCensus census = TakeCensus(store);
    if (!writes) {
      if (!options_.report) return kExitOk;
      if (ConvertSelection(store, mapping, nullptr, StopRequested).stopped) return Interrupted();
      const std::string summary = "selection: " + Utf16ToUtf8(input) + "\n" +
                                  FormatSummary(store, mapping, census, CountOutputEntities(store)) +
                                  "nothing written (--report)\n";
      return Print(summary) ? kExitOk : OutputFailed("the summary");
    }

    // The output is saved beside the target while the pass runs; leaving
    // this scope without Finish removes the temporary file.
    bool saved = false;
    int32_t written = 0;
    {
      BackgroundSave save(store, target_);
      if (ConvertSelection(store, mapping, nullptr, StopRequested).stopped || StopRequested()) return Interrupted();
      written = CountWhileSaving(store, save, saved);
    }
    if (!saved) {
      return Fail("cannot write " + Show(target_) + ": " + Reason(LastSaveError()) + "; nothing was written" +
                  (options_.outputPath.empty() ? ", the selection is as it was" : ""));
    }
    written_ = true;
    const std::string summary = "selection: " + Utf16ToUtf8(input) + "\n" +
                                FormatSummary(store, mapping, census, written) +
                                "written to: " + Utf16ToUtf8(target_) + "\n";
    if (!Print(summary)) {
      return Fail("the selection was written to " + Show(target_) + ", but its summary could not be written to " +
                  "standard output: " + out_.FailureReason());
    }
    return kExitOk;
  }

  const BatchOptions& options_;
  OutputStream& out_;
  std::string& err_;
  std::u16string target_;
  bool written_ = false;    // the converted file is in place
  bool outFailed_ = false;  // a write to standard output failed
};

// Standard output, every write flushed and checked.
class StdOutput final : public OutputStream {
 public:
  bool Write(std::string_view text) override {
    errno = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
      error_ = errno;
      return false;
    }
    if (std::fflush(stdout) != 0) {
      error_ = errno;
      return false;
    }
    return true;
  }
  std::string FailureReason() const override {
    return error_ != 0 ? std::error_code(error_, std::generic_category()).message() : std::string("write error");
  }

 private:
  int error_ = 0;
};

}  // namespace

int RunBatch(const BatchOptions& options, OutputStream& out, std::string& err) {
  return Runner(options, out, err).Run();
}

int RunBatch(const BatchOptions& options, std::string& out, std::string& err) {
  StringOutput stream(out);
  return RunBatch(options, stream, err);
}

int RunBatchCommand(const std::vector<std::u16string>& args, OutputStream& out, std::string& err) {
  BatchOptions options;
  std::string error;
  if (!ParseBatchOptions(args, options, error)) {
    err += "r318-batch: " + error + "\n";
    err += "Try 'r318-batch --help'.\n";
    return kExitUsage;
  }
  if (options.help) {
    if (out.Write(kBatchUsage)) return kExitOk;
    err += "r318-batch: cannot write to standard output: " + out.FailureReason() + "\n";
    return kExitFile;
  }
  if (options.version) {
    if (out.Write(BatchVersionText())) return kExitOk;
    err += "r318-batch: cannot write to standard output: " + out.FailureReason() + "\n";
    return kExitFile;
  }
  return RunBatch(options, out, err);
}

int RunBatchCommand(const std::vector<std::u16string>& args, std::string& out, std::string& err) {
  StringOutput stream(out);
  return RunBatchCommand(args, stream, err);
}

int RunBatchProcess(const std::vector<std::u16string>& args) {
  CatchInterrupts();
  StdOutput out;
  std::string err;
  const int code = RunBatchCommand(args, out, err);
  if (!err.empty()) {
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(stderr);
  }
  return code;
}
