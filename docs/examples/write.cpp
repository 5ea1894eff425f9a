// Writing entities of one's own: attribute records through the cache, then
// the emitters, then the host's layer group and layer again.
#include <cadexchange/CadExchange.h>
#include <cadexchange/ToolSupport.h>

#include <cstdio>

int main() {
  TCadData store;
  store.OpenTempFile(u"JWC_TEMP.TXT");  // for the host's current values and encoding
  store.S_Init();                       // after reading, before the first writer

  store.SendMem(u"hd");  // "this selection was transformed"
  store.S_LGrp(0);       // "lg0"
  store.S_Lay(2);        // "ly2" (a layer group record always forces the layer)
  store.S_Col(5, 0);     // "lc5": mode 0, a host code
  store.S_Ltp(2, 0);     // "lt2"
  store.S_Attr(0);       // no "z" records
  store.S_Line(0, 0, 100, 0);
  store.S_Line(100, 0, 100, 50);  // same attributes: no records repeated
  store.S_Col(12, 1);             // mode 1: list position 12 is SXF colour 3, "lc103"
  store.S_Circle(50, 25, 10);
  store.S_Mjs(0, 3, 3, 0, 2, 0);  // free text style: width, height, spacing, colour
  store.S_Mbs(0);
  store.S_Font(u"");  // empty: the host's current font
  store.S_Text(0, 10, 60, 1, 0, u"寸法 100");
  store.S_Line(5, 5, 5, 5);  // no length: the emitter writes nothing
  store.S_LGrp(store.CurLGrp);
  store.S_Lay(store.CurLay);

  for (int32_t i = 0; i < store.t_MemN; ++i) {
    std::printf("%s\n", cadtool::ToUtf8(store.t_Mem.Line(i)).c_str());
  }
  return store.SaveTempFile(u"written.txt") ? 0 : 1;
}
