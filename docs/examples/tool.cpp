// The frame of a command-line tool: INPUT resolved and checked as r318-batch
// does, reasons in every message, interrupts, exit codes.
#include <cadexchange/CadExchange.h>
#include <cadexchange/ToolSupport.h>

#include <string>
#include <vector>

static int Count(const std::vector<std::u16string>& args, cadtool::OutputStream& out, std::string& err) {
  if (args.size() > 1) {
    err += "count: only one INPUT is taken\n";
    return cadtool::kExitUsage;
  }
  cadtool::Failure failure;
  std::u16string file;
  TCadData store;
  if (!cadtool::ResolveInput(args.empty() ? u"." : args[0], file, failure) ||
      !cadtool::ReadSelection(file, /*force=*/false, store, failure)) {
    err += "count: " + failure.message + "\n";
    return failure.code;
  }
  if (cadtool::StopRequested()) return cadtool::InterruptStatus();
  return out.Write(std::to_string(store.EntN) + " entities\n") ? cadtool::kExitOk : cadtool::kExitFile;
}

int main(int argc, char** argv) { return cadtool::RunToolProcess(cadtool::ToolArguments(argc, argv), Count); }
