// Bulk re-emission speed: S_EntAllp and S_EntAll over a store of 1,000,000
// entities, half of them the lines of 100,000 curves (five lines each), the
// rest single lines, circles, arcs, points, texts and solids with varied
// layers, colours and line types.
//
// Two layouts of the curves: "runs" keeps each curve's lines together, as the
// reader stores a host file; "scattered" spreads every curve over the whole
// index, the worst case for grouping. A last case re-emits five lines whose
// curve numbers reach INT32_MAX. Each iteration starts from an empty
// buffer and a fresh attribute cache (untimed). Reported: time per call and
// entities per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "exchange/CadExchange.h"

namespace {

constexpr int32_t kEntities = 1'000'000;
constexpr int32_t kCurves = 100'000;
constexpr int32_t kLinesPerCurve = 5;
constexpr int32_t kCurveLines = kCurves * kLinesPerCurve;

// A small deterministic generator (64-bit LCG) so every run writes the same.
class Rng {
 public:
  int32_t Below(int32_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int32_t>((state_ >> 33) % static_cast<uint64_t>(n));
  }

 private:
  uint64_t state_ = 318;
};

void AddOther(TCadData& cad, Rng& rng, int32_t i) {
  const double x = i * 0.25, y = (i % 977) * 1.5;
  switch (rng.Below(6)) {
    case 0: cad.A_Line(x, y, x + 10, y + 2.5); break;
    case 1: cad.A_Circle(x, y, 3.75); break;
    case 2: cad.A_Arc(x, y, 3.75, 15, 120, 1, 0); break;
    case 3: cad.A_Ten(x, y); break;
    case 4: cad.A_Text(0, x, y, 1, 0, u"\u5BF8\u6CD5 A-12"); break;
    default: cad.A_Solid3(x, y, x + 1, y, x + 1, y + 1); break;
  }
}

// Curve c's line k: consecutive segments of one polyline.
void AddCurveLine(TCadData& cad, int32_t c, int32_t k) {
  const double x = c * 3.0 + k, y = c * 0.5;
  cad.A_Line(x, y, x + 1, y + 0.125);
  cad.EntLine[cad.EntLineN - 1].CrvNo = c + 1;
}

std::unique_ptr<TCadData> MakeStore(bool scattered) {
  auto cad = std::make_unique<TCadData>();
  Rng rng;
  int32_t curveLine = 0;
  for (int32_t i = 0; i < kEntities; ++i) {
    // Now and then the attributes change, as they do in real selections.
    if (rng.Below(8) == 0) {
      cad->A_LGrp(rng.Below(3));
      cad->A_Lay(rng.Below(4));
      cad->A_Col(rng.Below(2) == 0 ? 101 + rng.Below(16) : 1 + rng.Below(9), 0);
      cad->A_Ltp(1 + rng.Below(3), 0);
    }
    if (i % 2 == 1 && curveLine < kCurveLines) {
      // Runs: line k of curve c in order; scattered: curve c's lines are kCurves apart.
      const int32_t c = scattered ? curveLine % kCurves : curveLine / kLinesPerCurve;
      const int32_t k = scattered ? curveLine / kCurves : curveLine % kLinesPerCurve;
      AddCurveLine(*cad, c, k);
      ++curveLine;
    } else {
      AddOther(*cad, rng, i);
    }
  }
  return cad;
}

TCadData& Store(bool scattered) {
  static std::unique_ptr<TCadData> runs, spread;
  std::unique_ptr<TCadData>& s = scattered ? spread : runs;
  if (!s) s = MakeStore(scattered);
  return *s;
}

void Reemit(benchmark::State& state, bool grouped, bool scattered) {
  TCadData& cad = Store(scattered);
  if (cad.EntN != kEntities) {
    state.SkipWithError("store was not built in full");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    cad.StopOutput();
    cad.S_Init();
    state.ResumeTiming();
    if (grouped) {
      cad.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    } else {
      cad.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    benchmark::DoNotOptimize(cad.t_MemN);
  }
  state.counters["lines_out"] = cad.t_MemN;
  state.SetItemsProcessed(state.iterations() * kEntities);
}

// A few lines whose curve numbers reach INT32_MAX, as a library caller can
// set them: the curve phase visits the numbers that occur, not every number
// up to the highest.
void BM_EntAllp_HighestCurveNumber(benchmark::State& state) {
  TCadData cad;
  const int32_t numbers[] = {1, 1000, INT32_MAX / 2, INT32_MAX - 1, INT32_MAX};
  for (int32_t k = 0; k < 5; ++k) {
    cad.A_Line(k, 0, k + 1, 0);
    cad.EntLine[cad.EntLineN - 1].CrvNo = numbers[k];
  }
  for (auto _ : state) {
    cad.StopOutput();
    cad.S_Init();
    cad.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    benchmark::DoNotOptimize(cad.t_MemN);
  }
  state.counters["lines_out"] = cad.t_MemN;
}

void BM_EntAllp_CurveRuns(benchmark::State& state) { Reemit(state, true, false); }
void BM_EntAllp_CurvesScattered(benchmark::State& state) { Reemit(state, true, true); }
void BM_EntAll_CurveRuns(benchmark::State& state) { Reemit(state, false, false); }

BENCHMARK(BM_EntAllp_CurveRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAllp_CurvesScattered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAll_CurveRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAllp_HighestCurveNumber)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
