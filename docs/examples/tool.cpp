// The frame's parts, for a tool that only reads: the command line, INPUT
// resolved and checked as r318-batch does, reasons in every message,
// interrupts, exit codes.
#include <cadexchange/CadExchange.h>
#include <cadexchange/ToolSupport.h>

#include <string>
#include <vector>

static int Count(const std::vector<std::u16string>& args, cadtool::OutputStream& out, std::string& err) {
  cadtool::CommandLine line(cadtool::kForceOption);  // count [--force] [INPUT]; writes nothing
  cadtool::CommonOptions options;
  std::string error;
  if (!line.Parse(args, options, error)) {
    err += cadtool::UsageError("count", error);
    return cadtool::kExitUsage;
  }
  cadtool::Failure failure;
  std::u16string file;
  TCadData store;
  if (!cadtool::ResolveInput(options.input, file, failure) ||
      !cadtool::ReadSelection(file, options, store, failure)) {
    err += "count: " + failure.message + "\n";
    return failure.code;
  }
  if (cadtool::StopRequested()) return cadtool::InterruptStatus();
  return out.Write(std::to_string(store.EntN) + " entities\n") ? cadtool::kExitOk : cadtool::kExitFile;
}

int main(int argc, char** argv) { return cadtool::RunToolProcess(cadtool::ToolArguments(argc, argv), Count); }
