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
  // Lists grow in steps of 1000; [] gives the element itself, to read or change.
  std::printf("EntLineN %d, capacity %d\n", store.EntLineN, store.EntLine.Capacity());
  TCadEntLine& second = store.EntLine[1];
  second.att.Lay = 10;
  std::printf("second line at y %g on layer %s-%s\n", second.y1, LayerText(second.att.LGrp).c_str(),
              LayerText(store.EntLine[1].att.Lay).c_str());
  // Each list is a range over the EntLineN (...) elements its count counts.
  for (TCadEntLine& line : store.EntLine) line.x2 += 5;
  for (const TCadEntLine& line : store.EntLine) std::printf("line to x %g\n", line.x2);
  return 0;
}
