// The run of the tool most authors write (cadtool::Tool); see ToolSupport.h.
//
// The selection is never lost: the target is replaced in one step by a
// whole output or left as it was (an interrupt, a work that stops or fails,
// a failed save, memory running out). Nothing is written for a selection the
// frame refuses, nor for an output that would lose entities the work wrote
// (the emitters refused them) or that holds none at all, unless the tool
// says so.
#include <algorithm>
#include <new>
#include <utility>

#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"
#include "exchange/CadWalk.h"
#include "tool/ToolSupport.h"
#include "tool/ToolText.h"

namespace cadtool {

namespace {

std::string Count(std::size_t n) { return std::to_string(n); }

constexpr int kExitStopped = 130;

// One run's messages and its steps.
class Job {
 public:
  Job(const std::string& name, OutputStream& out, std::string& err) : name_(name), out_(out), err_(err) {}

  int Fail(const std::string& message, int code = kExitFile) {
    err_ += name_ + ": " + message + "\n";
    return code;
  }
  int Fail(const Failure& failure) { return Fail(failure.message, failure.code); }
  // The interrupt's status; a work that stopped for a reason of its own ends as SIGINT would.
  int Interrupted(std::u16string_view target) {
    const int status = InterruptStatus();
    return Fail(InterruptedMessage(target), status != 0 ? status : kExitStopped);
  }
  int Print(const std::string& text) {
    if (out_.Write(text)) return kExitOk;
    return Fail(Fill(Say("cannot write to standard output: {}", "標準出力に書き込めません: {}"),
                     {out_.FailureReason()}));
  }

  int Transform(const CommonOptions& o, const Tool::Work& work, bool emptyResultIntended) {
    Failure failure;
    std::u16string file;
    if (!ResolveInput(o.input, file, failure)) return Fail(failure);
    const std::u16string target = o.output.empty() ? file : o.output;
    if (!CheckTarget(target, failure)) return Fail(failure);
    bool written = false;
    try {
      TCadData store;
      if (!ReadSelection(file, o, store, failure)) return Fail(failure);
      if (StopRequested()) return Interrupted(target);
      std::string summary = Fill(Say("selection: {}\n", "選択: {}\n"), {ToUtf8(file)});
      // Writing a selection of no entity would only move the host's current layer.
      if (store.EntN == 0) {
        return Print(summary + std::string(Say("the selection holds no entity; nothing written\n",
                                               "選択に図形がありません。何も書き込んでいません\n")));
      }

      store.SendMem(u"hd");
      std::string said;
      const Tool::Result result = work(store, said);
      if (result.outcome == Tool::Result::Outcome::Failed) {
        return Fail(result.message, result.code != kExitOk ? result.code : kExitFile);
      }
      if (result.outcome == Tool::Result::Outcome::Stopped || StopRequested()) return Interrupted(target);
      // What the work wrote, not what it read, decides what the host loses.
      const std::vector<TCadDropped> lost = LostEntities(result.dropped);
      if (!CheckLosses(lost, file, o, failure)) return Fail(failure);
      if (!emptyResultIntended && !OutputHoldsEntity(store)) {
        return Fail(
            Fill(Say("refusing {}: the output holds no entity, and the host CAD would erase the whole "
                     "selection from the drawing; nothing was written",
                     "{} は処理しません: 出力に図形が一つもなく、ホスト CAD で選択した図形がすべて"
                     "図面から消えてしまいます。何も書き込んでいません"),
                 {Show(file)}));
      }
      if (!SaveSelection(store, target, o.output.empty(), failure)) return Fail(failure);
      written = true;

      summary += said;
      const auto blocks =
          std::count_if(result.dropped.begin(), result.dropped.end(),
                        [](const TCadDropped& d) { return d.why == TCadDrop::BlockReference; });
      if (blocks > 0) {
        summary += Fill(Say("block references: {} (not written; the host CAD erases them from the drawing)\n",
                            "ブロック: {} 個（書き戻しません。ホスト CAD で図面から消えます）\n"),
                        {Count(static_cast<std::size_t>(blocks))});
      }
      if (!lost.empty()) {
        summary += Fill(Say("cannot be written back: {} (the host CAD erases them from the drawing)\n",
                            "書き戻せない図形: {} 個（ホスト CAD で図面から消えます）\n"),
                        {Count(lost.size())}) +
                   DescribeLosses(lost, MessageLanguage());
      }
      summary += Fill(Say("written to: {}\n", "書き込み先: {}\n"), {ToUtf8(target)});
      if (!out_.Write(summary)) {
        return Fail(SummaryNotWrittenMessage(target, out_.FailureReason()));
      }
      return kExitOk;
    } catch (const std::bad_alloc&) {
      return Fail(OutOfMemoryMessage(written, target));
    }
  }

 private:
  const std::string& name_;
  OutputStream& out_;
  std::string& err_;
};

}  // namespace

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
  Job job(name_, out, err);
  CommonOptions o;
  std::string error;
  if (!options.Parse(args, o, error)) {
    err += UsageError(name_, error);
    return kExitUsage;
  }
  if (o.help) return job.Print(help_);
  if (o.version) return job.Print(name_ + " " + version_ + "\n");
  return job.Transform(o, work, emptyResultIntended);
}

}  // namespace cadtool
