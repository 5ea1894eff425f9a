// Reading speed: OpenTempFile on a generated million-entity selection (code
// page 932, CR LF, about 55 MB), reported as input bytes per second (target:
// 300 MB/s and more), with the peak resident memory of the reads against the
// file's size (target: the whole process at most 3 times the file).
//
// LoadTextLines alone (decoding and line splitting, no store) and the same
// selection in UTF-8 with the mark are measured too, to tell the file layer
// from the reader. The _WarmHeap variants keep freed memory in the process, so
// that they show the work itself without the cost of touching fresh pages
// (high on virtual machines). _Once reads once, for bench_reader.sh's
// whole-process figures. R318_BENCH_SELECTION names an existing selection to
// read instead of generating one. A read that fails or counts other entities
// than were generated stops the benchmark with an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "gen/SelectionGen.h"
#include "exchange/CadExchange.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"

namespace {

struct Selection {
  std::string ansiPath;
  std::string utf8Path;
  int64_t bytes = 0;
  int64_t utf8Bytes = 0;
  int64_t entities = -1;  // -1: not known (a given file)
};

// The files the benchmark generated, removed when the program ends.
struct GeneratedFiles {
  std::vector<std::string> paths;
  ~GeneratedFiles() {
    std::error_code ec;
    for (const std::string& path : paths) std::filesystem::remove(path, ec);
  }
};
GeneratedFiles& Generated() {
  static GeneratedFiles files;
  return files;
}

int64_t FileSize(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

// The peak resident set since the last reset, in bytes (Linux).
int64_t PeakRss() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10) * 1024;
  }
  return 0;
}
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

const Selection& TheSelection() {
  static const Selection selection = [] {
    Selection s;
    const auto dir = std::filesystem::temp_directory_path();
    if (const char* given = std::getenv("R318_BENCH_SELECTION")) {
      s.ansiPath = given;
    } else {
      s.ansiPath = (dir / "r318_bench_reader.txt").string();
      Generated().paths.push_back(s.ansiPath);
      SelectionCounts counts;
      if (!WriteSelection(s.ansiPath, SelectionOptions{}, &counts)) return s;
      s.entities = counts.entities;
      // The same text in UTF-8 with the mark.
      std::ifstream in(s.ansiPath, std::ios::binary);
      const std::string ansi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::u16string text;
      AnsiToUtf16(ansi, text);
      std::string utf8 = "\xEF\xBB\xBF";
      Utf16ToUtf8(text, utf8);
      s.utf8Path = (dir / "r318_bench_reader_utf8.txt").string();
      Generated().paths.push_back(s.utf8Path);
      std::ofstream(s.utf8Path, std::ios::binary)
          .write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
      s.utf8Bytes = FileSize(s.utf8Path);
    }
    s.bytes = FileSize(s.ansiPath);
    return s;
  }();
  return selection;
}

void ReadSelection(benchmark::State& state, const std::string& path, int64_t bytes, int64_t entities) {
  if (bytes == 0) {
    state.SkipWithError("no selection file");
    return;
  }
  const std::u16string path16 = Utf8ToUtf16(path);
  ResetPeakRss();
  const int64_t before = PeakRss();
  for (auto _ : state) {
    auto store = std::make_unique<TCadData>();
    if (!store->OpenTempFile(path16) || (entities >= 0 && store->EntN != entities)) {
      state.SkipWithError("the selection was not read whole");
      return;
    }
    benchmark::DoNotOptimize(store->EntN);
  }
  const int64_t peak = PeakRss();
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_over_file"] = static_cast<double>(peak) / static_cast<double>(bytes);
  state.counters["read_growth_MB"] = static_cast<double>(peak - before) / 1e6;
}

// Milliseconds of wall time; with --benchmark_repetitions also the fastest
// run, the figure least disturbed by other load on the machine.
void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  });
}

// From here on freed memory stays in the process and large blocks come from
// the heap, so repeated reads reuse pages already touched.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

void BM_OpenTempFile(benchmark::State& state) {
  const Selection& s = TheSelection();
  ReadSelection(state, s.ansiPath, s.bytes, s.entities);
}
BENCHMARK(BM_OpenTempFile)->Apply(Configure);

void BM_OpenTempFile_Utf8(benchmark::State& state) {
  const Selection& s = TheSelection();
  if (s.utf8Path.empty()) {
    state.SkipWithError("only for a generated selection");
    return;
  }
  ReadSelection(state, s.utf8Path, s.utf8Bytes, s.entities);
}
BENCHMARK(BM_OpenTempFile_Utf8)->Apply(Configure);

// The file layer alone: read, decode, split into lines.
void LoadOnly(benchmark::State& state) {
  const Selection& s = TheSelection();
  const std::u16string path16 = Utf8ToUtf16(s.ansiPath);
  for (auto _ : state) {
    TextEncoding encoding;
    int64_t lines = 0;
    if (!LoadTextLines(path16, encoding, [&lines](std::u16string_view) { ++lines; })) {
      state.SkipWithError("cannot load");
      return;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * s.bytes);
}

void BM_LoadTextLines(benchmark::State& state) { LoadOnly(state); }
BENCHMARK(BM_LoadTextLines)->Apply(Configure);

void BM_LoadTextLines_WarmHeap(benchmark::State& state) {
  KeepFreedMemory();
  LoadOnly(state);
}
BENCHMARK(BM_LoadTextLines_WarmHeap)->Apply(Configure);

void BM_OpenTempFile_WarmHeap(benchmark::State& state) {
  KeepFreedMemory();
  const Selection& s = TheSelection();
  ReadSelection(state, s.ansiPath, s.bytes, s.entities);
}
BENCHMARK(BM_OpenTempFile_WarmHeap)->Apply(Configure);

void BM_OpenTempFile_Once(benchmark::State& state) {
  const Selection& s = TheSelection();
  ReadSelection(state, s.ansiPath, s.bytes, s.entities);
}
BENCHMARK(BM_OpenTempFile_Once)->Apply(Configure)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
