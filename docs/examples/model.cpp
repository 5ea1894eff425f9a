// The model: one list per kind with its count, one index in creation order.
#include <cadexchange/CadExchange.h>

#include <cstdio>

int main() {
  TCadData store;  // empty, every default set (DataInit)
  store.A_Line(0, 0, 10, 0);
  store.A_Circle(5, 5, 2);
  store.A_Line(0, 5, 10, 5);

  // EntN entries in EntNo: kind (yn) and place in that kind's list (no).
  for (int32_t i = 0; i < store.EntN; ++i) {
    std::printf("entity %d: kind %d, %s[%d]\n", i, store.EntNo[i].yn,
                store.EntNo[i].yn == kKindLine ? "EntLine" : "EntCirc", store.EntNo[i].no);
  }
  // Lists grow in steps of 1000; elements are copied in and out by value.
  std::printf("EntLineN %d, capacity %d\n", store.EntLineN, store.EntLine.Capacity());
  TCadEntLine second = store.EntLine[1];
  std::printf("second line at y %g on layer %d-%d\n", second.y1, second.att.LGrp, second.att.Lay);
  return 0;
}
