// Speed of what OK does: the conversion pass over a million-entity selection
// and SaveTempFile, reported as output bytes per second (target: 300 MB/s and
// more on a 2-core machine). The pass alone is measured too, to tell the walk
// from the save.
//
// The selection is the benchmarks' shared one (bench/gen: what the host
// writes, every kind of entity, SXF and normal colours and line types),
// written once and read into the store before timing.
// A failed save stops the benchmark with an error.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "conversion/Conversion.h"
#include "exchange/CadExchange.h"
#include "gen/SelectionGen.h"

namespace {

constexpr int kEntities = 1'000'000;

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<TCadData> store;
  SxfMapping mapping;
};

Fixture& Shared() {
  static Fixture f = [] {
    Fixture x;
    x.dir = std::filesystem::temp_directory_path() / "r318_bench_conversion";
    std::filesystem::create_directories(x.dir);
    const auto in = x.dir / "JWC_TEMP.TXT";
    SelectionOptions options;
    options.entities = kEntities;
    WriteSelection(in.string(), options);
    x.store = std::make_unique<TCadData>();
    LoadSelection(*x.store, in.u16string());
    x.mapping.cl = {0, 2, 8, 3, 6, 4, 5, 1, 2, 5, 4, 4, 3, 6, 5, 2, 2, 2};
    x.mapping.tp = {0, 1, 4, 3, 5, 7, 7, 2, 6, 8, 6, 6, 8, 8, 8, 12, 17};
    return x;
  }();
  return f;
}

// What the dialog's label costs: a text kept every 100 entities.
struct Label {
  std::u16string text;
  void operator()(std::u16string_view t) { text = t; }
};

void BM_ConversionPassAndSave(benchmark::State& state) {
  Fixture& f = Shared();
  const auto out = f.dir / "out.txt";
  int64_t bytes = 0;
  Label label;
  for (auto _ : state) {
    f.store->StopOutput();
    f.store->S_Init();
    const ConversionResult r = RunConversionPass(*f.store, f.mapping, out.u16string(), std::ref(label));
    if (!r.saved) {
      state.SkipWithError("the converted selection could not be saved");
      break;
    }
    bytes += static_cast<int64_t>(std::filesystem::file_size(out));
  }
  state.SetBytesProcessed(bytes);
  state.counters["entities"] = f.store->EntN;
}
BENCHMARK(BM_ConversionPassAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The walk alone: the output buffer filled, nothing saved.
void BM_ConversionPassOnly(benchmark::State& state) {
  Fixture& f = Shared();
  int64_t bytes = 0;
  for (auto _ : state) {
    f.store->StopOutput();
    f.store->S_Init();
    ConvertSelection(*f.store, f.mapping, nullptr);
    state.PauseTiming();
    f.store->t_Mem.ForEachBlock([&bytes](std::string_view block) {
      bytes += static_cast<int64_t>(block.size());
      return true;
    });
    state.ResumeTiming();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ConversionPassOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
