// The frame's parts, for a tool that only reads: the command line with
// --help and --version, INPUT resolved and checked as r318-batch does,
// reasons in every message, interrupts, exit codes.
#include <cadexchange/CadExchange.h>
#include <cadexchange/ToolSupport.h>

#include <string>
#include <vector>

constexpr char kHelp[] =
    "usage: count [--force] [INPUT]\n"
    "\n"
    "Prints how many entities the selection INPUT (a folder holding JWC_TEMP.TXT, or\n"
    "the file; default: the current folder) holds. Writes nothing.\n";

static int Count(const std::vector<std::u16string>& args, cadtool::OutputStream& out, std::string& err) {
  cadtool::CommandLine line(cadtool::kForceOption);  // count [--force] [INPUT]; writes nothing
  cadtool::CommonOptions options;
  std::string error;
  if (!line.Parse(args, options, error)) {
    err += cadtool::UsageError("count", error);
    return cadtool::kExitUsage;
  }
  // Standard output can fail (a full disk, a closed pipe): say why, and end with 1.
  const auto print = [&](const std::string& text) {
    if (out.Write(text)) return cadtool::kExitOk;
    err += "count: cannot write to standard output: " + out.FailureReason() + "\n";
    return cadtool::kExitFile;
  };
  if (options.help) return print(kHelp);
  if (options.version) return print("count 1.0\n");
  cadtool::Failure failure;
  std::u16string file;
  TCadData store;
  if (!cadtool::ResolveInput(options.input, file, failure) ||
      !cadtool::ReadSelection(file, options, store, failure)) {
    err += "count: " + failure.message + "\n";
    return failure.code;
  }
  if (cadtool::StopRequested()) {
    err += "count: interrupted\n";
    return cadtool::InterruptStatus();
  }
  return print(std::to_string(store.EntN) + " entities\n");
}

int main(int argc, char** argv) { return cadtool::RunToolProcess(cadtool::ToolArguments(argc, argv), Count); }
