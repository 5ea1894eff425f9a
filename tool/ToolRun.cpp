// The run of a tool (cadtool::Tool, cadtool::Job); see ToolSupport.h.
//
// The selection is never lost: the target is replaced in one step by a
// whole output or left as it was (an interrupt, a work that stops or fails,
// a failed save, another program's change, memory running out). Nothing is
// written for a selection the frame refuses, nor for an output that would
// lose entities the work wrote (the emitters refused them) or that holds
// none at all, unless the tool says so.
#include <algorithm>
#include <new>
#include <utility>

#include "exchange/CadOutputCount.h"
#include "exchange/CadExchange.h"
#include "exchange/CadWalk.h"
#include "exchange/LeftOutText.h"
#include "exchange/ReadAlong.h"
#include "platform/AtomicFile.h"
#include "tool/ToolMessages.h"
#include "tool/ToolSupport.h"
#include "tool/ToolText.h"

namespace cadtool {

namespace {

constexpr int kExitStopped = 130;

// The frame's own road: the work on the whole store, whose output buffer is
// saved.
class WorkRoad final : public Tool::Road {
 public:
  explicit WorkRoad(const Tool::Work& work) : work_(work) {}

  Tool::Result Write(TCadData& store) override {
    store.SendMem(u"hd");
    return work_(store, said_);
  }
  std::string Summary(const TCadData& store, const Tool::Result* result,
                      std::span<const TCadDropped> lost) override {
    return said_ + Road::Summary(store, result, lost);
  }

 private:
  const Tool::Work& work_;
  std::string said_;  // the work's lines
};

}  // namespace

// ---- the road's steps as the frame takes them

int Tool::Road::Run(Job& job) { return job.Transform(*this); }

std::string Tool::Road::CheckOptions(const CommonOptions&) { return {}; }

bool Tool::Road::Prepare(Failure&) { return true; }

bool Tool::Road::Read(std::u16string_view file, std::u16string_view, TCadData& store,
                      TempFileReport& report) {
  bool stopped = false;
  const bool read = ReadStoppable(store, file, report, StopRequested, stopped);
  store.S_Init();
  return read;
}

bool Tool::Road::OutputHoldsEntity(const TCadData& store) const { return ::OutputHoldsEntity(store); }

bool Tool::Road::Save(TCadData& store, std::u16string_view target) { return store.SaveTempFile(target); }

std::string Tool::Road::Summary(const TCadData&, const Result* result, std::span<const TCadDropped> lost) {
  if (result == nullptr) return {};
  const auto blocks = std::count_if(result->dropped.begin(), result->dropped.end(),
                                    [](const TCadDropped& d) { return d.why == TCadDrop::BlockReference; });
  return DescribeLeftOut(static_cast<int32_t>(blocks), lost, MessageLanguage());
}

// ---- one run

Job::Job(std::string name, OutputStream& out, std::string& err, CommonOptions options,
         bool emptyResultIntended)
    : name_(std::move(name)),
      out_(out),
      err_(err),
      options_(std::move(options)),
      emptyResultIntended_(emptyResultIntended) {}

int Job::Fail(const std::string& message, int code) {
  err_ += name_ + ": " + message + "\n";
  return code;
}

int Job::Fail(const Failure& failure) { return Fail(failure.message, failure.code); }

int Job::Interrupted(std::u16string_view target) {
  const int status = InterruptStatus();
  return Fail(InterruptedMessage(target), status != 0 ? status : kExitStopped);
}

int Job::OutOfMemory(bool written, std::u16string_view target) {
  return Fail(OutOfMemoryMessage(written, target, options_.converts));
}

bool Job::Write(std::string_view text) { return out_.Write(text); }

int Job::OutputFailed(std::string_view what) {
  if (StopRequested()) return Interrupted();  // the interrupt cut the write short
  return Fail(message::StandardOutputFailed(what, out_.FailureReason()));
}

int Job::Print(std::string_view text, std::string_view what) {
  return Write(text) ? kExitOk : OutputFailed(what);
}

int Job::PrintSummary(std::string_view summary) { return Print(summary, message::TheSummary()); }

int Job::PrintSummaryAfterSave(std::string_view summary, std::u16string_view target) {
  if (Write(summary)) return kExitOk;
  return Fail(SummaryNotWrittenMessage(target, out_.FailureReason()));
}

int Job::Transform(Tool::Road& road) {
  std::u16string target;
  bool written = false;
  try {
    Failure failure;
    std::u16string file;
    if (!ResolveInput(options_.input, file, failure) || !road.Prepare(failure)) return Fail(failure);
    target = options_.output.empty() ? file : options_.output;
    if (!CheckTarget(target, failure)) return Fail(failure);

    TCadData store;
    TempFileReport report;
    const bool read = road.Read(file, target, store, report);
    if (StopRequested()) return Interrupted(target);
    if (!CheckSelection(file, options_, read, report, failure)) return Fail(failure);
    std::string summary = message::SelectionLine(file);
    // Writing a selection of no entity would only move the host's current layer.
    if (store.EntN == 0) {
      return PrintSummary(summary + road.Summary(store, nullptr, {}) +
                          message::NothingToWrite(options_.converts));
    }

    const Tool::Result result = road.Write(store);
    if (result.outcome == Tool::Result::Outcome::Failed) {
      return Fail(result.message, result.code != kExitOk ? result.code : kExitFile);
    }
    if (result.outcome == Tool::Result::Outcome::Stopped || StopRequested()) return Interrupted(target);
    // What the output holds, not what was read, decides what the host loses.
    const std::vector<TCadDropped> lost = LostEntities(result.dropped);
    if (!CheckLosses(lost, file, options_, failure)) return Fail(failure);
    if (!emptyResultIntended_ && !road.OutputHoldsEntity(store))
      return Fail(message::EmptyOutputRefused(file));

    {
      // Once the file is in place a late interrupt no longer undoes
      // anything: the run reports what it wrote. Just before the rename the
      // selection is taken again: one that another program changed is not
      // replaced.
      const SaveOnlyIfUnchanged unchanged(file, report.file.identity);
      if (!road.Save(store, target)) {
        if (StopRequested()) return Interrupted(target);
        if (LastSaveError() == FileChangedError()) {
          FileIdentity now;
          std::error_code error;
          IdentifyFile(file, now, error);
          return Fail(ChangedMessage(file, CompareFiles(report.file.identity, now)));
        }
        return Fail(SaveFailureMessage(target, options_.output.empty()));
      }
    }
    written = true;
    summary += road.Summary(store, &result, lost) + message::WrittenToLine(target);
    return PrintSummaryAfterSave(summary, target);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(written, target);
  }
}

// ---- the tool

Tool::Result::Result(TCadWalkResult walk)
    : outcome(walk.stopped ? Outcome::Stopped : Outcome::Done), dropped(std::move(walk.dropped)) {}

Tool::Result Tool::Failed(std::string message, int code) {
  Result result;
  result.outcome = Result::Outcome::Failed;
  result.message = std::move(message);
  result.code = code;
  return result;
}

Tool::Result Tool::Stopped() {
  Result result;
  result.outcome = Result::Outcome::Stopped;
  return result;
}

Tool::Tool(std::string name, std::string version, std::string help, unsigned frameOptions)
    : options(frameOptions), name_(std::move(name)), version_(std::move(version)), help_(std::move(help)) {}

int Tool::Main(int argc, char** argv, const Work& work) const {
  return RunToolProcess(ToolArguments(argc, argv),
                        [&](const std::vector<std::u16string>& args, OutputStream& out, std::string& err) {
                          return Run(args, out, err, work);
                        });
}

int Tool::Run(const std::vector<std::u16string>& args, OutputStream& out, std::string& err,
              const Work& work) const {
  WorkRoad road(work);
  return Run(args, out, err, road);
}

int Tool::Run(const std::vector<std::u16string>& args, OutputStream& out, std::string& err,
              Road& road) const {
  CommonOptions o;
  std::string error;
  if (!options.Parse(args, o, error)) {
    err += UsageError(name_, error);
    return kExitUsage;
  }
  o.converts = converts;
  Job job(name_, out, err, o, emptyResultIntended);
  if (o.help) return job.Print(help_);
  if (o.version) return job.Print(name_ + " " + version_ + "\n");
  if (const std::string mismatch = road.CheckOptions(o); !mismatch.empty()) {
    err += UsageError(name_, mismatch);
    return kExitUsage;
  }
  return road.Run(job);
}

}  // namespace cadtool
