// Writing a whole selection again with overrides: every entity to layer
// group 2, layer 5, colour 3, the rest as stored.
#include <cadexchange/CadExchange.h>

#include <cstdio>

int main() {
  TCadData store;
  if (!store.OpenTempFile(u"JWC_TEMP.TXT")) return 1;
  store.S_Init();
  store.SendMem(u"hd");
  // What the emitters would refuse, the host would erase: ask before writing.
  for (const TCadDropped& d : store.UnwritableEntities()) {
    if (d.why != TCadDrop::BlockReference)
      std::printf("entity %d (kind %d) cannot be written\n", d.pos + 1, d.kind);
  }
  //               lgrp lay col ltp wid text-col cc  solid-RGB (only with col 10)
  store.S_EntAll(2, 5, 3, -1, -1, -1, -1, 0);
  // S_EntAll keeps the host's order but writes curve lines as single lines;
  // S_EntAllp (same arguments) keeps curves as curves and writes them last.
  return store.SaveTempFile(u"reemitted.txt") ? 0 : 1;
}
