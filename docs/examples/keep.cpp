// Leaving entities out: the walk asks a keep-test about every entity, and
// a curve ends where a line of it is left out.
#include <cadexchange/CadExchange.h>
#include <cadexchange/CadWalk.h>
#include <cadexchange/ToolSupport.h>

#include <cstdio>

int main() {
  TCadData store;
  for (int i = 0; i < 4; ++i) store.A_Line(i, 0, i + 1, 0);
  for (TCadEntLine& line : store.EntLine) line.CrvNo = 1;  // one curve of four lines
  store.A_Circle(0, 0, 5);
  store.S_Init();

  // Leaves out the second line and the circle.
  const auto keep = [](const TCadConstEntity& e) { return e.pos != 1 && e.kind != kKindCircle; };
  const TCadWalkResult walk = WriteInOrder(
      store, [] { return false; }, keep);
  std::printf("written %d, left out %d, dropped %zu\n", walk.written, walk.leftOut, walk.dropped.size());
  for (int32_t i = 0; i < store.t_MemN; ++i)
    std::printf("%s\n", cadtool::ToUtf8(store.t_Mem.Line(i)).c_str());
  return 0;
}
