// Speed of the preview of the converted selection (target: a million-entity
// selection drawn into a 1000 x 700 bitmap well under a second): the whole
// picture, the picture with a row focused, the selection's box alone, and the
// batch program's SVG of the same selection.
//
// The selection is the benchmarks' shared one (bench/gen), read into the
// store before timing. With --dump-png=FOLDER the program first writes the
// pictures it draws (the sample selection examples/JWC_TEMP.TXT and the
// million-entity one, at the reset positions) as PNG files there, to be
// looked at.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/PreviewPainter.h"
#include "conversion/Conversion.h"
#include "conversion/SvgPreview.h"
#include "exchange/CadExchange.h"
#include "gen/SelectionGen.h"
#include "platform/ui/Png.h"
#include "platform/ui/Raster.h"

namespace {

constexpr int kEntities = 1'000'000;
constexpr int kWidth = 1000, kHeight = 700;

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<TCadData> store;
  SxfMapping mapping = ResetMapping();
};

Fixture& Shared() {
  static Fixture f = [] {
    Fixture x;
    x.dir = std::filesystem::temp_directory_path() / "r318_bench_preview";
    std::filesystem::create_directories(x.dir);
    const auto in = x.dir / "JWC_TEMP.TXT";
    SelectionOptions options;
    options.entities = kEntities;
    WriteSelection(in.string(), options);
    x.store = std::make_unique<TCadData>();
    LoadSelection(*x.store, in.u16string());
    return x;
  }();
  return f;
}

void Paint(benchmark::State& state, int focusedRow) {
  Fixture& f = Shared();
  ui::Bitmap bitmap(kWidth, kHeight);
  ui::RasterCanvas canvas(bitmap);
  PreviewPainter painter;
  const PreviewView view = PreviewView::Fit(SceneBounds(*f.store), kWidth, kHeight);
  PreviewPaintOptions options;
  options.focusedRow = focusedRow;
  for (auto _ : state) {
    painter.Paint(*f.store, f.mapping, view, options, canvas);
    benchmark::DoNotOptimize(bitmap.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * f.store->EntN);
}

void BM_PreviewPaint(benchmark::State& state) { Paint(state, 0); }
BENCHMARK(BM_PreviewPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// SXF colour No. 3 focused: its entities drawn last and wider, the rest faded.
void BM_PreviewPaintFocused(benchmark::State& state) { Paint(state, 3); }
BENCHMARK(BM_PreviewPaintFocused)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewBounds(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(SceneBounds(*f.store));
  state.SetItemsProcessed(state.iterations() * f.store->EntN);
}
BENCHMARK(BM_PreviewBounds)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SvgPreview(benchmark::State& state) {
  Fixture& f = Shared();
  int64_t bytes = 0;
  for (auto _ : state) {
    std::string svg;
    WriteSvgPreview(*f.store, f.mapping, svg);
    bytes += static_cast<int64_t>(svg.size());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_SvgPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture of store fitted to box (the whole selection when empty).
bool WritePng(const std::filesystem::path& path, const TCadData& store, const SxfMapping& mapping,
              int focusedRow, TCadBox box = {}) {
  ui::Bitmap bitmap(kWidth, kHeight);
  ui::RasterCanvas canvas(bitmap);
  PreviewPainter painter;
  PreviewPaintOptions options;
  options.focusedRow = focusedRow;
  if (box.Empty()) box = SceneBounds(store);
  painter.Paint(store, mapping, PreviewView::Fit(box, kWidth, kHeight), options, canvas);
  const std::vector<uint8_t> png = ui::EncodePng(bitmap);
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  return std::fclose(file) == 0 && ok;
}

// The pictures, for the eye: the sample and the million-entity selection.
bool DumpPictures(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  TCadData sample;
  LoadSelection(sample, (std::filesystem::path(R318_EXAMPLES) / "JWC_TEMP.TXT").u16string());
  const Fixture& f = Shared();
  // The sample's line to x = 1e6 makes the rest small: its middle and its
  // curves are shown closer too.
  return WritePng(folder / "preview-sample.png", sample, f.mapping, 0) &&
         WritePng(folder / "preview-sample-middle.png", sample, f.mapping, 0, {-5200, -5200, 5200, 5200}) &&
         WritePng(folder / "preview-sample-near.png", sample, f.mapping, 0, {-150, -1100, 1600, 1100}) &&
         WritePng(folder / "preview-sample-focused.png", sample, f.mapping, 3, {-150, -1100, 1600, 1100}) &&
         WritePng(folder / "preview-million.png", *f.store, f.mapping, 0) &&
         WritePng(folder / "preview-million-middle.png", *f.store, f.mapping, 0,
                  {-60000, -60000, 60000, 60000});
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kDump = "--dump-png=";
  constexpr std::string_view kPicture = "--picture=";
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, kPicture.size()) == kPicture) {
      // --picture=SELECTION=OUT.png: one selection's picture at the reset positions.
      const std::string_view spec = arg.substr(kPicture.size());
      const std::size_t eq = spec.find('=');
      TCadData store;
      LoadSelection(store, std::filesystem::path(std::string(spec.substr(0, eq))).u16string());
      if (eq == std::string_view::npos ||
          !WritePng(std::filesystem::path(std::string(spec.substr(eq + 1))), store, ResetMapping(), 0)) {
        std::fputs("bench_preview: --picture=SELECTION=OUT.png could not be written\n", stderr);
        return 1;
      }
      return 0;
    }
    if (arg.substr(0, kDump.size()) == kDump) {
      if (!DumpPictures(std::filesystem::path(std::string(arg.substr(kDump.size()))))) {
        std::fputs("bench_preview: the pictures could not be written\n", stderr);
        return 1;
      }
      continue;
    }
    rest.push_back(argv[i]);
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
