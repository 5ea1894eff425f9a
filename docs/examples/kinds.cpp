// Each kind with its own record type: one visit, the kind a constant.
#include <cadexchange/CadExchange.h>
#include <cadexchange/CadKinds.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

int main() {
  TCadData store;
  if (!store.OpenTempFile(u"JWC_TEMP.TXT")) return 1;
  double length = 0;  // of all lines
  double radius = 0;  // the largest of circles, arcs and circular solids
  int others = 0;
  for (int32_t i = 0; i < store.EntN; ++i) {
    VisitEntity(
        store, store.EntNo[i],
        [&](auto kind, const auto& e) {
          if constexpr (kind == kKindLine) {
            length += std::hypot(e.x2 - e.x1, e.y2 - e.y1);
          } else if constexpr (requires { e.cr; }) {
            radius = std::max(radius, e.cr);
          } else {
            ++others;
          }
        },
        [] { std::printf("an entry of no kind\n"); });
  }
  std::printf("lines %.1f long, largest radius %.1f, %d others\n", length, radius, others);
  return 0;
}
