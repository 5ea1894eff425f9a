// The run of the tool most authors write (cadtool::Tool); see ToolSupport.h.
//
// The selection is never lost: the target is replaced in one step by a
// whole output or left as it was (an interrupt, a failed save, memory
// running out), and nothing is written for a selection the frame refuses.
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

// One run's messages and its steps.
class Job {
 public:
  Job(const std::string& name, OutputStream& out, std::string& err) : name_(name), out_(out), err_(err) {}

  int Fail(const std::string& message, int code = kExitFile) {
    err_ += name_ + ": " + message + "\n";
    return code;
  }
  int Fail(const Failure& failure) { return Fail(failure.message, failure.code); }
  int Interrupted(std::u16string_view target) { return Fail(InterruptedMessage(target), InterruptStatus()); }
  int Print(const std::string& text) {
    if (out_.Write(text)) return kExitOk;
    return Fail(Fill(Say("cannot write to standard output: {}", "標準出力に書き込めません: {}"),
                     {out_.FailureReason()}));
  }

  int Transform(const CommonOptions& o, const Tool::Work& work) {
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
        return Print(
            summary +
            std::string(Say("nothing to convert: the selection holds no entity; nothing written\n",
                            "変換するものはありません: 選択に図形がありません。何も書き込んでいません\n")));
      }
      const std::vector<TCadDropped> lost = LostEntities(store);
      if (!CheckLosses(lost, file, o, failure)) return Fail(failure);

      store.SendMem(u"hd");
      std::string said;
      const TCadWalkResult walk = work(store, said);
      if (walk.stopped || StopRequested()) return Interrupted(target);
      if (!SaveSelection(store, target, o.output.empty(), failure)) return Fail(failure);
      written = true;

      summary += said;
      if (store.EntBlkN > 0) {
        summary += Fill(Say("block references: {} (not written; the host CAD erases them from the drawing)\n",
                            "ブロック: {} 個（書き戻しません。ホスト CAD で図面から消えます）\n"),
                        {Count(static_cast<std::size_t>(store.EntBlkN))});
      }
      if (!lost.empty()) {
        summary += Fill(Say("cannot be written back: {} (the host CAD erases them from the drawing)\n",
                            "書き戻せない図形: {} 個（ホスト CAD で図面から消えます）\n"),
                        {Count(lost.size())}) +
                   DescribeLosses(lost, MessageLanguage());
      }
      summary += Fill(Say("written to: {}\n", "書き込み先: {}\n"), {ToUtf8(target)});
      if (!out_.Write(summary)) {
        return Fail(
            Fill(Say("the selection was written to {}, but its summary could not be written to standard "
                     "output: {}",
                     "選択は {} に書き込みましたが、結果を標準出力に書き込めませんでした: {}"),
                 {Show(target), out_.FailureReason()}));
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
  return job.Transform(o, work);
}

}  // namespace cadtool
