// Running one batch conversion; see BatchRun.h.
#include "cli/BatchRun.h"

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
#include "platform/CodePage.h"
#include "platform/FileSys.h"

namespace {

using cadtool::CheckTarget;
using cadtool::Failure;
using cadtool::ReadSelection;
using cadtool::Reason;
using cadtool::ResolveInput;
using cadtool::Show;
using cadtool::StopRequested;

// The frame's part of the batch program's options, for the frame's checks.
cadtool::CommonOptions FrameOptions(const BatchOptions& options) {
  cadtool::CommonOptions common;
  common.input = options.input;
  common.output = options.outputPath;
  common.force = options.force;
  common.dropUnwritable = options.dropUnwritable;
  return common;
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

class Runner {
 public:
  Runner(const BatchOptions& options, OutputStream& out, std::string& err)
      : options_(options), out_(out), err_(err) {}

  int Run() {
    try {
      return Work();
    } catch (const std::bad_alloc&) {
      return Fail(cadtool::OutOfMemoryMessage(written_, target_));
    }
  }

 private:
  int Fail(const std::string& message, int code = kExitFile) {
    err_ += "r318-batch: " + message + "\n";
    return code;
  }
  int Fail(const Failure& f) { return Fail(f.message, f.code); }

  int Interrupted() {
    return Fail(cadtool::InterruptedMessage(options_.report || options_.dump ? u"" : target_),
                cadtool::InterruptStatus());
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
    if (!ResolveInput(options_.input, input, failure) || !ReadMapping(options_, mapping, failure))
      return Fail(failure);
    const bool writes = !options_.report && !options_.dump;
    target_ = options_.outputPath.empty() ? input : options_.outputPath;
    if (writes && !CheckTarget(target_, failure)) return Fail(failure);

    TCadData store;
    if (!ReadSelection(input, FrameOptions(options_), store, failure)) return Fail(failure);
    if (StopRequested()) return Interrupted();

    if (options_.dump) {
      if (!DumpStore(store, [this](std::string_view piece) { return !StopRequested() && Print(piece); })) {
        return StopRequested() ? Interrupted() : OutputFailed("the listing");
      }
    }
    const SxfCensus census = TakeCensus(store);
    const std::vector<TCadDropped> lost = LostEntities(store);
    if (!writes) {
      if (!options_.report) return kExitOk;
      if (ConvertSelection(store, mapping, nullptr, StopRequested).stopped) return Interrupted();
      const std::string summary = "selection: " + Utf16ToUtf8(input) + "\n" +
                                  FormatSummary(store, mapping, census, CountOutputEntities(store), lost) +
                                  "nothing written (--report)\n";
      return Print(summary) ? kExitOk : OutputFailed("the summary");
    }
    // Writing a selection without entities would only move the host's
    // current layer: there is nothing to convert, and the file stays.
    if (store.EntN == 0) {
      const std::string note = "selection: " + Utf16ToUtf8(input) + "\n" +
                               FormatSummary(store, mapping, census, -1) +
                               "nothing to convert: the selection holds no entity; nothing written\n";
      return Print(note) ? kExitOk : OutputFailed("the summary");
    }
    if (!cadtool::CheckLosses(lost, input, FrameOptions(options_), failure)) return Fail(failure);

    // The output is saved beside the target while the pass runs; leaving
    // this scope without Finish removes the temporary file.
    bool saved = false;
    int32_t written = 0;
    {
      BackgroundSave save(store, target_);
      if (ConvertSelection(store, mapping, nullptr, StopRequested).stopped || StopRequested())
        return Interrupted();
      written = CountWhileSaving(store, save, saved);
    }
    if (!saved) {
      return Fail(cadtool::SaveFailureMessage(target_, options_.outputPath.empty()));
    }
    written_ = true;
    const std::string summary = "selection: " + Utf16ToUtf8(input) + "\n" +
                                FormatSummary(store, mapping, census, written, lost) +
                                "written to: " + Utf16ToUtf8(target_) + "\n";
    if (!Print(summary)) {
      return Fail("the selection was written to " + Show(target_) +
                  ", but its summary could not be written to " + "standard output: " + out_.FailureReason());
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
    err += cadtool::UsageError("r318-batch", error);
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
  return cadtool::RunToolProcess(args, [](const std::vector<std::u16string>& a, OutputStream& out,
                                          std::string& err) { return RunBatchCommand(a, out, err); });
}
