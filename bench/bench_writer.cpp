// Writing speed: a million entities of a realistic selection written through
// the attribute writers and emitters the way the conversion pass calls them,
// then saved as the temp file in either encoding.
//
// The selection is made up front from a fixed seed (lines, many of them in
// curves, arcs, circles, texts partly in Japanese, dimensions, points, marks
// and solids; SXF and normal colours and line types; coordinates with two
// decimals and with all 15 significant digits the host writes). Reported:
// output bytes per second (over CPU time for emitting, over real time where
// the file is saved), and heap allocations per entity while emitting (the
// buffer's block growth only). A save failure aborts the benchmark with an
// error.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "exchange/BackgroundSave.h"
#include "exchange/CadExchange.h"

namespace {

std::atomic<uint64_t> gAllocations{0};

}  // namespace

// Out of line, so that the compiler does not pair an inlined malloc with delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int32_t kEntities = 1'000'000;

struct Entity {
  int32_t kind;
  int32_t lgrp, lay, col, ltp, wid, attr;
  int32_t crv;  // curve number of lines, 0 = single
  int32_t code;
  double v[8];
  int32_t text;  // index into the text table
};

// A small deterministic generator (64-bit LCG) so every run writes the same.
class Rng {
 public:
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 33);
  }
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }
  // A coordinate as the host writes it: mostly two decimals, often the full
  // 15 significant digits (the host never writes more).
  double Coord() {
    const int64_t whole = Below(100000);
    if (Below(10) < 6) return static_cast<double>(whole * 100 + Below(100)) / 1e2;
    const int64_t fraction = (static_cast<int64_t>(Next()) << 8 | Below(256)) % 10'000'000'000;
    return static_cast<double>(whole * 10'000'000'000 + fraction) / 1e10;
  }

 private:
  uint64_t state_ = 0x5EED;
};

const std::u16string kTexts[] = {
    u"A-A断面図", u"1:100",  u"GL+1500", u"配管 φ50", u"W1200×H800",
    u"Section 3", u"立面図", u"ｶﾞｽ管",   u"",         u"既設コンクリート擁壁",
    u"N=12",      u"R500",
};

std::vector<Entity> MakeSelection() {
  Rng rng;
  std::vector<Entity> ents(kEntities);
  int32_t lgrp = 0, lay = 0, col = 1, ltp = 1, curve = 0, curveLeft = 0;
  double px = 0, py = 0;
  for (Entity& e : ents) {
    if (rng.Below(200) == 0) lgrp = rng.Below(16);
    if (rng.Below(50) == 0) lay = rng.Below(16);
    if (rng.Below(8) == 0) col = rng.Below(3) == 0 ? rng.Below(9) + 1 : 101 + rng.Below(16);
    if (rng.Below(10) == 0) ltp = rng.Below(3) == 0 ? rng.Below(9) + 1 : 31 + rng.Below(15);
    e = Entity{};
    e.lgrp = lgrp;
    e.lay = lay;
    e.col = col;
    e.ltp = ltp;
    e.attr = rng.Below(50) == 0 ? 1 : 0;
    const int32_t pick = curveLeft > 0 ? 0 : rng.Below(100);
    for (double& v : e.v) v = rng.Coord();
    if (pick < 55) {
      e.kind = kKindLine;
      if (curveLeft > 0) {
        --curveLeft;
        e.crv = curve;
        e.v[0] = px;
        e.v[1] = py;
      } else if (rng.Below(3) == 0) {
        curveLeft = 2 + rng.Below(8);
        e.crv = ++curve;
      }
      px = e.v[2];
      py = e.v[3];
    } else if (pick < 60) {
      e.kind = kKindCircle;
      e.v[2] = 1 + rng.Below(500) / 10.0;
    } else if (pick < 70) {
      e.kind = kKindArc;
      e.v[2] = 1 + rng.Below(500) / 10.0;
      e.v[3] = rng.Below(360);
      e.v[4] = rng.Below(360);
      e.v[5] = 1;
      e.v[6] = 0;
    } else if (pick < 82) {
      e.kind = kKindText;
      e.text = rng.Below(static_cast<int32_t>(std::size(kTexts)));
      e.code = rng.Below(4) == 0 ? 0 : 1 + rng.Below(10);  // text style
      e.v[2] = rng.Below(4) == 0 ? 0 : 3.5;
      e.v[3] = rng.Below(4) == 0 ? 2.5 : 0;
      if (e.v[2] == 0 && e.v[3] == 0) e.v[2] = 7;
    } else if (pick < 87) {
      e.kind = kKindDim;
      e.text = rng.Below(3) == 0 ? 0 : 8;  // mostly the measured length
      e.v[6] = 10;
      e.v[7] = 0;
    } else if (pick < 90) {
      e.kind = kKindPoint;
    } else if (pick < 91) {
      e.kind = kKindMark;
      e.v[2] = 1;
      e.v[3] = 0;
      e.code = rng.Below(8);
    } else if (pick < 95) {
      e.kind = kKindSolid4;
      e.col = rng.Below(2) == 0 ? 10 : e.col;
      e.code = rng.Below(16777216);
    } else {
      e.kind = kKindSolidC;
      e.v[2] = 1 + rng.Below(100);
      e.v[3] = 1;
      e.v[4] = 0;
      e.v[5] = 0;
      e.v[6] = 360;
      e.col = rng.Below(2) == 0 ? 10 : e.col;
      e.code = rng.Below(16777216);
    }
  }
  return ents;
}

// The list positions a user picked: colours 1..16 and SXF USER, line types.
const int32_t kColPos[18] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 2};
const int32_t kLtpPos[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 1, 1};

void ConvCol(TCadData& d, int32_t c) {
  if (c <= 9) return d.S_Col(c, 0);
  d.S_Col(c >= 101 && c <= 116 ? kColPos[c - 100] : kColPos[17], 1);
}

void ConvLtp(TCadData& d, int32_t t) {
  if (t <= 19) return d.S_Ltp(t, 0);
  d.S_Ltp(t >= 31 && t <= 45 ? kLtpPos[t - 30] : kLtpPos[16], 1);
}

void Emit(TCadData& d, const std::vector<Entity>& ents) {
  d.StopOutput();
  d.S_Init();
  d.SendMem(u"hd");
  int32_t open = 0;
  const int32_t n = static_cast<int32_t>(ents.size());
  for (int32_t j = 0; j < n; ++j) {
    const Entity& e = ents[static_cast<std::size_t>(j)];
    const double* v = e.v;
    d.S_LGrp(e.lgrp);
    d.S_Lay(e.lay);
    switch (e.kind) {
      case kKindLine: {
        ConvCol(d, e.col);
        ConvLtp(d, e.ltp);
        d.S_Wid(e.wid);
        if (e.crv > 0 && e.crv != open) {
          d.S_PLineStart();
          open = e.crv;
        }
        d.S_Attr(e.attr);
        d.S_Line(v[0], v[1], v[2], v[3]);
        const bool goesOn = j + 1 < n && ents[static_cast<std::size_t>(j) + 1].kind == kKindLine &&
                            open >= 1 && ents[static_cast<std::size_t>(j) + 1].crv == open;
        if (!goesOn) {
          if (open > 0) d.S_PLineEnd();
          open = 0;
        }
        break;
      }
      case kKindCircle:
        ConvCol(d, e.col);
        ConvLtp(d, e.ltp);
        d.S_Wid(e.wid);
        d.S_Attr(e.attr);
        d.S_Circle(v[0], v[1], v[2]);
        break;
      case kKindArc:
        ConvCol(d, e.col);
        ConvLtp(d, e.ltp);
        d.S_Wid(e.wid);
        d.S_Attr(e.attr);
        d.S_Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        break;
      case kKindText:
        if (e.col <= 9) {
          d.S_Mjs(e.code, 3, 3, 0, e.col, 0);
        } else {
          d.S_Mjs(0, 3, 3, 0, kColPos[e.col - 100], 1);
        }
        d.S_Mbs(0);
        d.S_Font(kDefaultFont);
        d.S_Attr(e.attr);
        d.S_Text(0, v[0], v[1], v[2], v[3], kTexts[e.text]);
        break;
      case kKindDim:
        ConvCol(d, e.col);
        ConvLtp(d, e.ltp);
        d.S_Wid(e.wid);
        d.S_Mjs(1, 3, 3, 0, 2, 0);
        d.S_Mbs(0);
        d.S_Font(kDefaultFont);
        d.S_Attr(e.attr);
        d.S_Dim(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], kTexts[e.text]);
        break;
      case kKindPoint:
        d.S_PCol(e.col <= 9 ? e.col : kColPos[e.col - 100], e.col <= 9 ? 0 : 1);
        d.S_Attr(e.attr);
        d.S_Ten(v[0], v[1]);
        break;
      case kKindMark:
        d.S_PCol(e.col <= 9 ? e.col : kColPos[e.col - 100], e.col <= 9 ? 0 : 1);
        d.S_Wid(e.wid);
        d.S_Attr(e.attr);
        d.S_Mark(v[0], v[1], v[2], v[3], e.code);
        break;
      case kKindSolid4:
        if (e.col == 10)
          d.S_SCol(e.code);
        else
          ConvCol(d, e.col);
        d.S_Attr(e.attr);
        d.S_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
      case kKindSolidC:
        if (e.col == 10)
          d.S_SCol(e.code);
        else
          ConvCol(d, e.col);
        d.S_Attr(e.attr);
        d.S_SolidC(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 0);
        break;
      default: break;
    }
  }
  d.S_LGrp(d.CurLGrp);
  d.S_Lay(d.CurLay);
}

uint64_t OutputBytes(const TCadData& d) {
  uint64_t bytes = 0;
  d.t_Mem.ForEachBlock([&](std::string_view block) {
    bytes += block.size();
    return true;
  });
  return bytes;
}

const std::vector<Entity>& Selection() {
  static const std::vector<Entity> ents = MakeSelection();
  return ents;
}

void BM_Emit(benchmark::State& state) {
  const auto& ents = Selection();
  TCadData d;
  d.WidF = true;
  uint64_t bytes = 0, allocations = 0;
  for (auto _ : state) {
    const uint64_t before = gAllocations.load();
    Emit(d, ents);
    allocations += gAllocations.load() - before;
    bytes += OutputBytes(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["lines"] = d.t_MemN;
  state.counters["allocs_per_entity"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations()) / kEntities;
}

enum class SaveWay {
  AfterEmitting,   // emit, then SaveTempFile
  BesideEmitting,  // the save runs beside the emitting, as the conversion
                   // pass saves (full blocks written on a second thread)
  SaveOnly,        // emitted once before timing; SaveTempFile alone
};

// Saves (and emits) each iteration; state.range(0) is the encoding: 0 the
// ANSI code page (texts converted), 1 UTF-8 with the mark.
void SaveLoop(benchmark::State& state, const char* file, SaveWay way) {
  const auto& ents = Selection();
  const auto path = std::filesystem::temp_directory_path() / file;
  TCadData d;
  d.WidF = true;
  d.MojiCode = state.range(0) == 1;
  if (way == SaveWay::SaveOnly) Emit(d, ents);
  uint64_t bytes = 0;
  for (auto _ : state) {
    bool saved = false;
    if (way == SaveWay::BesideEmitting) {
      d.StopOutput();
      BackgroundSave save(d, path.u16string());
      Emit(d, ents);
      saved = save.Finish();
    } else {
      if (way == SaveWay::AfterEmitting) Emit(d, ents);
      saved = d.SaveTempFile(path.u16string());
    }
    if (!saved) {
      state.SkipWithError("save failed");
      break;
    }
    bytes += std::filesystem::file_size(path);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

void BM_EmitAndSave(benchmark::State& state) {
  SaveLoop(state, "r318_bench_writer.txt", SaveWay::AfterEmitting);
}

void BM_EmitWithBackgroundSave(benchmark::State& state) {
  SaveLoop(state, "r318_bench_writer_bg.txt", SaveWay::BesideEmitting);
}

void BM_SaveOnly(benchmark::State& state) {
  SaveLoop(state, "r318_bench_writer_save.txt", SaveWay::SaveOnly);
}

}  // namespace

BENCHMARK(BM_Emit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Saving waits for the disk (the file is flushed before it replaces the old
// one), so its rates are taken over real time.
BENCHMARK(BM_EmitAndSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_EmitWithBackgroundSave)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_SaveOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

BENCHMARK_MAIN();
