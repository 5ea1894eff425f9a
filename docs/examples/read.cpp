// Reading a selection: what the host sent, and what the reading met.
#include <cadexchange/CadExchange.h>
#include <cadexchange/ToolSupport.h>

#include <cstdio>

int main(int argc, char** argv) {
  const std::vector<std::u16string> args = cadtool::ToolArguments(argc, argv);
  const std::u16string path = args.empty() ? u"JWC_TEMP.TXT" : args[0];

  TCadData store;
  TempFileReport report;
  if (!store.OpenTempFile(path, &report)) {
    // The store is empty again; report.error says why.
    std::printf("cannot read: %s\n", cadtool::Reason(report.error).c_str());
    return 1;
  }
  if (report.cutAtNul) std::printf("a NUL cut the file short\n");
  std::printf("first line: %s\n", cadtool::ToUtf8(report.firstLine).c_str());
  std::printf("entities: %d (lines %d, texts %d)\n", store.EntN, store.EntLineN, store.EntTextN);
  std::printf("host's current layer group %d, layer %d, colour %d\n", store.CurLGrp, store.CurLay,
              store.CurCol);
  std::printf("read as UTF-8: %s\n", store.MojiCode ? "yes" : "no");
  store.S_Init();  // the reader's state becomes the writer's defaults
  return 0;
}
