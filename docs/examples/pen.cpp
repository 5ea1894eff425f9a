// A pen of one's own: the selection written in the host's order, curves as
// curves, with every SXF colour of lines, circles, arcs and dimension lines
// made colour 2; everything else as stored.
#include <cadexchange/CadExchange.h>
#include <cadexchange/CadWalk.h>

#include <cstdio>

// TCadPen writes the stored values; a pen hides the members it changes.
struct SxfToBlack : TCadPen {
  using TCadPen::TCadPen;
  void Line(const TCadEntAttr& att) {
    cad.S_Col(IsSxfColour(att.Col) ? 2 : att.Col, kModeCode);
    cad.S_Ltp(att.Ltp, kModeCode);
    cad.S_Wid(att.Wid);
  }
};

int main() {
  TCadData store;
  if (!store.OpenTempFile(u"JWC_TEMP.TXT")) return 1;
  store.S_Init();
  store.SendMem(u"hd");
  SxfToBlack pen(store);
  pen.lay = 4;  // the overrides of TCadPen still work where the pen hides nothing
  const TCadWalkResult walk = WriteInOrder(store, pen, [] { return false; });
  std::printf("walked %d, left out %zu, stopped %d\n", walk.walked, walk.dropped.size(), walk.stopped);
  return store.SaveTempFile(u"black.txt") ? 0 : 1;
}
