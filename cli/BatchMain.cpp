// The batch program's entry point: the arguments as the tool frame gives
// them (from the wide command line on Windows), the exit code out.
#include "cli/BatchRun.h"

int main(int argc, char** argv) { return RunBatchProcess(cadtool::ToolArguments(argc, argv)); }
