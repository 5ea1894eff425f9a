// Threads: a store belongs to one thread at a time; separate stores on
// separate threads need no locks.
#include <cadexchange/CadExchange.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

int main() {
  std::vector<int32_t> counts(4);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([t, &counts] {
      TCadData store;  // one store per thread
      for (int i = 0; i < 10000; ++i) store.A_Line(t, i, t + 1, i);
      store.S_Init();
      store.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
      counts[t] = store.t_MemN;
    });
  }
  for (std::thread& w : workers) w.join();
  for (int t = 0; t < 4; ++t) std::printf("thread %d: %d lines\n", t, counts[t]);
  return 0;
}
