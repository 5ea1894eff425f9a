// Failures: nothing throws but memory running out; each call says what it
// did through its result and leaves the store in a known state.
#include <cadexchange/CadExchange.h>
#include <cadexchange/ToolSupport.h>

#include <cstdio>
#include <new>

int main() {
  try {
    TCadData store;
    TempFileReport report;
    if (!store.OpenTempFile(u"no-such-folder/JWC_TEMP.TXT", &report)) {
      // Nothing read; a file that failed part way leaves an empty store too.
      std::printf("read: %s, entities %d\n", cadtool::Reason(report.error).c_str(), store.EntN);
    }
    store.S_Init();
    store.SendMem(u"hd");
    if (!store.S_Line(0, 0, 0, 0)) std::printf("a line of no length is not written\n");
    store.S_Wid(40000);  // out of range: replaced (here: nothing, no widths were read)
    if (!store.SaveTempFile(u"no-such-folder/out.txt")) {
      // No file, no temporary file; a target that existed is as it was.
      std::printf("save failed; buffer kept: %d lines\n", store.t_MemN);
    }
    return 0;
  } catch (const std::bad_alloc&) {
    // Appending, emitting and SendMem allocate; a failed reading resets the
    // store instead and reports outOfMemory.
    std::printf("out of memory\n");
    return 1;
  }
}
