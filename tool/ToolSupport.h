// The frame of command-line tools: what every external transformation run
// from a command line needs around the store. The command line
// (ToolOptions.h); finding the selection an INPUT names, refusing what must
// not be read or replaced, reading with the reason of a failure, refusing a
// selection whose entities cannot all be written back, stopping on an
// interrupt, saving in one step with the reason of a failure, checked
// standard output and the exit codes; and Tool, which runs the tool most
// authors write around its work. r318-batch and the example tools share it,
// so they take the same command line, accept the same INPUT, refuse the same
// files and end with the same codes.
//
// Messages are UTF-8 for standard error, without the program's name; the
// caller puts "name: " in front (Tool does). Paths are UTF-16. The frame
// is the library CadExchange::CadTool.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "CadExchange.h"
#include "ToolOptions.h"

class TCadData;
struct TCadDropped;
struct TempFileReport;
struct TCadWalkResult;

namespace cadtool {

// The selection file's name lives with the store now; the frame's old name
// stays for the tools that use it.
using ::kSelectionFileName;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFile = 1;   // a file could not be read or written, a selection was refused,
                                      // or memory ran out
inline constexpr int kExitUsage = 2;  // the command line was not understood
// An interrupt ends a run with InterruptStatus(): 130 for SIGINT, 129 for
// SIGHUP, 143 for SIGTERM, 1 on Windows.

// A step that failed: the message for standard error and the exit code.
struct Failure {
  std::string message;
  int code = kExitFile;
};

// 'path' in UTF-8, for messages.
std::string Show(std::u16string_view path);
// The system's reason, or "unknown reason".
std::string Reason(std::error_code error);

// The selection file an INPUT names: the file itself, or JWC_TEMP.TXT
// (kSelectionFileName) in the folder it names. Only a regular file (or a
// link to one) is accepted; a FIFO, device, socket or folder is refused
// without being opened. The file is never taken for a save's leftover
// (ProtectNamedFile), and the leftovers of dead runs beside it go.
bool ResolveInput(std::u16string_view input, std::u16string& file, Failure& failure);
// Whether path names a regular file (or a link to one) that can be opened
// for reading; why not, when it is not (the system's reason, or what it is).
bool IsReadableFile(std::u16string_view path, std::string& why);
// An output target must be a regular file (or a link to one) that is not
// read-only, or not exist yet; an existing one is never taken for a save's
// leftover.
bool CheckTarget(std::u16string_view target, Failure& failure);
// Whether a first line is the host's "hq" or "hd" (trailing blanks allowed).
bool IsSelectionStart(std::u16string_view firstLine);
// Reads the selection file into store and prepares its writer (S_Init).
// Refused: a file that cannot be read (with the system's reason), one that
// memory does not suffice for, one that a NUL character cuts short, one
// that another program changed while it was read, and, unless force is
// set, one whose first line is not "hq" or "hd". An interrupt ends the
// reading within a few thousand lines (failure.code: InterruptStatus).
bool ReadSelection(std::u16string_view file, bool force, TCadData& store, Failure& failure);
// The same for a tool's command line: its --force, named in the refusal
// only when the tool has it.
bool ReadSelection(std::u16string_view file, const CommonOptions& options, TCadData& store, Failure& failure);
// ReadSelection's refusals for a reading done otherwise: read and report are
// what OpenTempFile gave. A file another program changed while it was read
// is refused too (ChangedMessage).
bool CheckSelection(std::u16string_view file, const CommonOptions& options, bool read,
                    const TempFileReport& report, Failure& failure);
// The refusal of a selection that another program changed (FileChange
// flags) while it was read or converted; nothing was written.
std::string ChangedMessage(std::u16string_view file, unsigned change);
// Refuses a selection holding entities the emitters cannot write back
// (lost: LostEntities), which the host CAD would erase from the drawing,
// unless options.dropUnwritable; the message lists them by kind and reason.
bool CheckLosses(const std::vector<TCadDropped>& lost, std::u16string_view file, const CommonOptions& options,
                 Failure& failure);

// Writes the store's output buffer to target in one step (SaveTempFile):
// either the whole new file is in place or the old one is as it was.
// inPlace: target is the selection that was read (the message says so).
bool SaveSelection(TCadData& store, std::u16string_view target, bool inPlace, Failure& failure);
// The message for a save that failed on this thread, with the system's reason.
std::string SaveFailureMessage(std::u16string_view target, bool inPlace);

// Starts noting interrupts (Ctrl+C, SIGINT, SIGTERM, SIGHUP; the console's
// close events on Windows) for the rest of the process; a second one ends it.
void CatchInterrupts();
// 0 while no interrupt came, else the exit status it asks for.
int InterruptStatus();
// A tool's stop test for the walks (WriteInOrder, S_EntAll, S_EntAllp): an
// interrupt came.
bool StopRequested();
// The message for an interrupted run; target, when not empty, is named as
// left as it was.
std::string InterruptedMessage(std::u16string_view target);
// The message when memory ran out; written: the output was already in
// place; converts: the tool converts the selection, and says so.
std::string OutOfMemoryMessage(bool written, std::u16string_view target, bool converts = false);
// The message when the output is in place but the summary could not be
// written to standard output, with that stream's reason.
std::string SummaryNotWrittenMessage(std::u16string_view target, std::string_view reason);

// Where a tool's standard output goes.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // False when the text could not be written; the run then fails.
  virtual bool Write(std::string_view text) = 0;
  // Why the last write failed.
  virtual std::string FailureReason() const = 0;
};

// Collects the output in a string (tests).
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

// Standard output, every write flushed and checked.
class StdOutput final : public OutputStream {
 public:
  bool Write(std::string_view text) override;
  std::string FailureReason() const override;

 private:
  int error_ = 0;
};

// The process's arguments after the program name, as UTF-16: on Windows from
// the wide command line (argv is ignored), elsewhere argv taken as UTF-8.
std::vector<std::u16string> ToolArguments(int argc, char** argv);

// A tool's work: arguments in, output and messages out, the exit code back.
using ToolMain =
    std::function<int(const std::vector<std::u16string>& args, OutputStream& out, std::string& err)>;
// The whole process around work: catches interrupts (the tool passes
// StopRequested to its walks, and does not save after one), sets a Windows
// console to UTF-8, gives work checked standard output and writes its
// messages to standard error. The result is the exit code.
int RunToolProcess(const std::vector<std::u16string>& args, const ToolMain& work);

class Job;

// The tool most authors write: it reads the selection INPUT names, lets its
// work change the entities and write them, and saves the result in place or
// to OUTPUT, by every rule of the frame.
class Tool {
 public:
  // What a work did. Done: the frame checks and saves the output. Stopped:
  // nothing is written, and the run ends with the interrupt's status (130
  // when the work stopped for a reason of its own). Failed: nothing is
  // written, message goes to standard error after the tool's name, and the
  // run ends with code (1 unless the work says otherwise).
  struct Result {
    enum class Outcome { Done, Stopped, Failed };
    Outcome outcome = Outcome::Done;
    std::string message;   // Failed: what went wrong, one line without the tool's name
    int code = kExitFile;  // Failed: the exit code, not 0
    // What the output cannot hold although the work meant to write it: the
    // walk's dropped entities (block references among them).
    std::vector<TCadDropped> dropped;

    Result() = default;
    // A walk's result: done or stopped, with what it dropped.
    Result(TCadWalkResult walk);
  };
  static Result Failed(std::string message, int code = kExitFile);
  static Result Stopped();

  // The work. The store is read and "hd" sent; the work writes the entities
  // (WriteInOrder, with StopRequested as the stop test) and returns what it
  // did (a walk's result will do); summary receives its lines for the user,
  // each ended by LF.
  using Work = std::function<Result(TCadData& store, std::string& summary)>;

  // The road of a selection through a run, after the command line: the
  // frame's order (Job::Transform) asks it for the steps that are the
  // tool's. The frame's own reads the whole selection, sends "hd", runs the
  // work on the store and saves the store's output; a tool that makes its
  // output otherwise (r318-batch converts as it reads) gives a road of its
  // own, and the frame's order, refusals, messages and exit codes stay.
  class Road {
   public:
    virtual ~Road() = default;
    // The run; the exit code. The frame's order, unless the tool's options
    // ask for another run (one that writes nothing in the selection's place).
    virtual int Run(Job& job);
    // What does not go together once the whole command line is parsed,
    // the frame's options included; a usage error unless empty. Not asked
    // for --help or --version.
    virtual std::string CheckOptions(const CommonOptions& options);
    // Before the target is checked: what the tool needs besides the
    // selection (a settings file), read and checked; false with the failure.
    virtual bool Prepare(Failure& failure);
    // Reads the selection at file into store (the output, when the road
    // makes it as it reads, is for target); OpenTempFile's result and
    // report. The frame's: the whole selection, asking StopRequested.
    virtual bool Read(std::u16string_view file, std::u16string_view target, TCadData& store,
                      TempFileReport& report);
    // The output of a whole selection that holds entities.
    virtual Result Write(TCadData& store) = 0;
    // Whether the output holds an entity (the frame's: the store's output
    // buffer); asked unless the tool means an empty output.
    virtual bool OutputHoldsEntity(const TCadData& store) const;
    // Puts the output at target in one step: false when it could not,
    // LastSaveError telling why on this thread. The frame's: SaveTempFile.
    virtual bool Save(TCadData& store, std::u16string_view target);
    // The summary's lines after "selection:", each ended by LF. result:
    // what Write did, or null when the selection held no entity and nothing
    // was written; lost: what the output leaves out that the host erases.
    // The frame's: what the output leaves out (DescribeLeftOut).
    virtual std::string Summary(const TCadData& store, const Result* result,
                                std::span<const TCadDropped> lost);
  };

  // name: messages begin with it, --version prints it with version (the
  // version, then any lines such as the licence); help: printed by --help as
  // it stands. frameOptions: the frame's options the tool takes.
  Tool(std::string name, std::string version, std::string help, unsigned frameOptions = kAllFrameOptions);

  // The tool's own options: tool.options.Layer("--lgrp", lgrp).
  CommandLine options;
  // An output without any entity, from a selection that held some, is what
  // the tool may mean (the host then erases the whole selection from the
  // drawing). Unless this is set, the frame refuses to write one.
  bool emptyResultIntended = false;
  // The tool converts the selection, and its messages say so (r318-batch).
  bool converts = false;

  // The process (RunToolProcess) around Run, with the arguments of main.
  int Main(int argc, char** argv, const Work& work) const;
  // One run: the command line (usage errors, --help, --version), INPUT and
  // the target checked, the selection read, a selection of no entity left as
  // it is, "hd", the work; then, unless it stopped or failed, its output
  // refused when it cannot hold entities the work wrote (unless
  // --drop-unwritable) or holds no entity at all (unless
  // emptyResultIntended), the save unless an interrupt came or another
  // program changed the selection, and the summary. The result is the exit
  // code.
  int Run(const std::vector<std::u16string>& args, OutputStream& out, std::string& err,
          const Work& work) const;
  // The same run on a road of the tool's own.
  int Run(const std::vector<std::u16string>& args, OutputStream& out, std::string& err, Road& road) const;

 private:
  std::string name_, version_, help_;
};

// One run of a tool after its command line: its messages (to standard error
// after the tool's name), its standard output, and the frame's order.
class Job {
 public:
  Job(std::string name, OutputStream& out, std::string& err, CommonOptions options, bool emptyResultIntended);

  // The command line's frame options.
  const CommonOptions& Options() const { return options_; }

  // The frame's order on road: INPUT and its refusals, the road's
  // preparation, the target's refusals, the reading and its refusals
  // (CheckSelection), a selection of no entity left as it is, the road's
  // output, its losses (CheckLosses) and an empty output refused, the save in
  // one step unless another program changed the selection, and the summary
  // between "selection:" and "written to:". The exit code; memory running
  // out ends it with a message.
  int Transform(Tool::Road& road);

  // A failure: the message to standard error, the code back.
  int Fail(const std::string& message, int code = kExitFile);
  int Fail(const Failure& failure);
  // A stop: nothing was written, target (when not empty) is as it was. The
  // interrupt's status; 130 when the run stopped for a reason of its own.
  int Interrupted(std::u16string_view target = {});
  // Memory ran out; written: the output was in place already, at target.
  int OutOfMemory(bool written, std::u16string_view target);

  // Writes text to standard output; false when it failed (OutputFailed
  // then tells why).
  bool Write(std::string_view text);
  // Standard output failed while it took what (a phrase such as "the
  // summary"; empty: anything): the failure, or Interrupted when an
  // interrupt cut the write short.
  int OutputFailed(std::string_view what = {});
  // Write, then kExitOk or OutputFailed(what).
  int Print(std::string_view text, std::string_view what = {});
  // A summary: Print(summary, "the summary").
  int PrintSummary(std::string_view summary);
  // The summary of an output already in place at target; its failure says
  // that the selection was written.
  int PrintSummaryAfterSave(std::string_view summary, std::u16string_view target);

 private:
  std::string name_;
  OutputStream& out_;
  std::string& err_;
  const CommonOptions options_;
  const bool emptyResultIntended_;
};

// UTF-16 <-> UTF-8 for messages and arguments (invalid input becomes U+FFFD).
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace cadtool
