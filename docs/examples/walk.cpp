// Walking the entities in the host's order: the index names each entity's
// kind and its place in the list of that kind.
#include <cadexchange/CadExchange.h>
#include <cadexchange/MyFunc.h>

#include <cstdio>

int main() {
  TCadData store;
  if (!store.OpenTempFile(u"JWC_TEMP.TXT")) return 1;

  double length = 0;
  int curves = 0;
  for (int32_t i = 0; i < store.EntN; ++i) {
    const TCadEntNo& e = store.EntNo[i];
    switch (e.yn) {
      case kKindLine: {
        const TCadEntLine& l = store.EntLine[e.no];
        if (l.CrvNo > curves) curves = l.CrvNo;  // lines of one curve share a number
        length += Dist2P(l.x1, l.y1, l.x2, l.y2);
        break;
      }
      case kKindText:
        std::printf("text on %X-%X: %zu code units\n", store.EntText[e.no].att.LGrp,
                    store.EntText[e.no].att.Lay, store.EntText[e.no].st.size());
        break;
      case kKindDim:
        std::printf("dimension of %g\n", store.EntDim[e.no].lin.x2 - store.EntDim[e.no].lin.x1);
        break;
      default: break;
    }
  }
  std::printf("lines: %d, %g long in all, %d curves\n", store.EntLineN, length, curves);
  return 0;
}
