// What a large selection costs: appending, re-emitting and saving N lines
// (default a million), each step timed.
#include <cadexchange/CadExchange.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int32_t n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
  };

  TCadData store;
  const auto t0 = Clock::now();
  for (int32_t i = 0; i < n; ++i) {
    store.A_Col(101 + i % 16, 0);  // a colour change before every line: records to write
    store.A_Line(i, 0, i, 10);
  }
  const auto t1 = Clock::now();
  store.S_Init();
  store.SendMem(u"hd");
  store.S_EntAll(-1, -1, 2, -1, -1, -1, -1, 0);
  const auto t2 = Clock::now();
  const bool saved = store.SaveTempFile(u"perf.txt");
  const auto t3 = Clock::now();
  std::printf("%d lines: append %ld ms, re-emit %ld ms (%d records), save %ld ms\n", n, ms(t0, t1),
              ms(t1, t2), store.t_MemN, ms(t2, t3));
  return saved ? 0 : 1;
}
