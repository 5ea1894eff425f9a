// Speed of what OK does: the conversion pass over a million-entity selection
// and SaveTempFile, reported as output bytes per second (target: 300 MB/s and
// more on a 2-core machine). The pass alone is measured too, to tell the walk
// from the save.
//
// The selection is written once as the host would (CP932, CR LF, attribute
// records only where they change; lines, many of them in curves, circles,
// arcs, texts partly in Japanese, dimensions, points, marks and solids; SXF
// and normal colours and line types) and read into the store before timing.
// A failed save stops the benchmark with an error.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Conversion.h"
#include "exchange/CadExchange.h"
#include "platform/CodePage.h"

namespace {

constexpr int kEntities = 1'000'000;

class Rng {
 public:
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 33);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  // Mostly two decimals, often the full 15 significant digits of the host.
  std::string Coord() {
    const int whole = Below(100000);
    std::string s = std::to_string(whole);
    if (Below(10) < 6) return s + "." + std::to_string(10 + Below(90));
    std::string frac = std::to_string(1'000'000'000 + Below(1'000'000'000)).substr(1);
    return s + "." + frac.substr(0, 15 - s.size());
  }

 private:
  uint64_t state_ = 0xC0DE;
};

const char16_t* const kTexts[] = {u"A-A断面図", u"1:100", u"GL+1500", u"配管 φ50", u"W1200×H800",
                                  u"立面図", u"ｶﾞｽ管", u"既設コンクリート擁壁", u"N=12", u"R500"};

std::string MakeSelection() {
  Rng rng;
  std::string out;
  out.reserve(64u * kEntities);
  auto line = [&out](std::string_view s) {
    out += s;
    out += "\r\n";
  };
  line("hq");
  line("hcc 1 2 103 4 5 6 110 8 9 130");
  line("lg0");
  line("ly0");
  line("lc1");
  line("lt1");
  line("lw1");
  line("cn1");
  line("#");
  int col = 1, ltp = 1;
  for (int i = 0; i < kEntities;) {
    if (rng.Below(200) == 0) line("lg" + std::string(1, "0123456789abcdef"[rng.Below(16)]));
    if (rng.Below(50) == 0) line("ly" + std::string(1, "0123456789abcdef"[rng.Below(16)]));
    if (rng.Below(8) == 0) {
      col = rng.Below(3) == 0 ? 1 + rng.Below(9) : 101 + rng.Below(16);
      line("lc" + std::to_string(col));
    }
    if (rng.Below(10) == 0) {
      ltp = rng.Below(3) == 0 ? 1 + rng.Below(9) : 31 + rng.Below(15);
      line("lt" + std::to_string(ltp));
    }
    const int pick = rng.Below(100);
    if (pick < 55) {
      const int n = rng.Below(3) == 0 ? 2 + rng.Below(8) : 1;
      if (n > 1) line("pl");
      for (int k = 0; k < n && i < kEntities; ++k, ++i) {
        line(" " + rng.Coord() + " " + rng.Coord() + " " + rng.Coord() + " " + rng.Coord());
      }
      if (n > 1) line("#");
      continue;
    }
    if (pick < 60) {
      line("ci " + rng.Coord() + " " + rng.Coord() + " " + std::to_string(1 + rng.Below(500)));
    } else if (pick < 70) {
      line("ci " + rng.Coord() + " " + rng.Coord() + " " + std::to_string(1 + rng.Below(500)) + " " +
           std::to_string(rng.Below(360)) + " " + std::to_string(rng.Below(360)) + " 1 0");
    } else if (pick < 82) {
      line(rng.Below(4) == 0 ? "cn0 2.5 2.5 0 " + std::to_string(101 + rng.Below(16))
                             : "cn" + std::to_string(1 + rng.Below(10)));
      std::string text;
      Utf16ToAnsi(kTexts[rng.Below(10)], text);
      line("ch " + rng.Coord() + " " + rng.Coord() + " 1 0 \"" + text);
    } else if (pick < 87) {
      line("msg");
      const std::string y = rng.Coord();
      line(" 0 " + y + " 3000 " + y);
      line("cs 1500 " + y + " 1 0 \"3000");
    } else if (pick < 90) {
      line("pt " + rng.Coord() + " " + rng.Coord());
    } else if (pick < 91) {
      line("pt " + rng.Coord() + " " + rng.Coord() + " 1 0 " + std::to_string(rng.Below(8)));
    } else if (pick < 95) {
      if (rng.Below(2) == 0) line("lc10 " + std::to_string(rng.Below(16777216)));
      line("sl 0 0 " + rng.Coord() + " 0 " + rng.Coord() + " " + rng.Coord() + " 0 " + rng.Coord());
      line("lc" + std::to_string(col));
    } else {
      line("sc " + rng.Coord() + " " + rng.Coord() + " " + std::to_string(1 + rng.Below(100)) +
           " 1 0 0 360 0");
    }
    ++i;
  }
  return out;
}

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
    {
      const std::string bytes = MakeSelection();
      std::ofstream(in, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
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
