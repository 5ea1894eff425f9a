// Speed of the number forms and code page conversions on the hot paths of
// the reader and the writers: FormatFloat (about 4 million calls for a 50 MB
// output), ScanFloat / ScanInt (every numeric field read), and the ANSI
// conversions over mostly-ASCII record text with some Japanese. Inputs are
// fixed by a seed, so runs compare.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/MyFunc.h"
#include "platform/CodePage.h"

namespace {

// Coordinates as drawings hold them: mostly a few decimals, some results of
// arithmetic with all 15-17 digits, some huge or tiny.
std::vector<double> Coordinates() {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> span(-100000, 100000);
  std::vector<double> values;
  for (int i = 0; i < 4096; ++i) {
    const double raw = span(random);
    switch (i % 8) {
      case 0: values.push_back(std::round(raw)); break;
      case 1: values.push_back(std::round(raw * 100) / 100); break;
      case 2: values.push_back(raw / 3); break;
      case 3: values.push_back(raw * 1e-9); break;
      case 4: values.push_back(raw * 1e12); break;
      default: values.push_back(std::round(raw * 1000) / 1000); break;
    }
  }
  return values;
}

std::vector<std::u16string> Texts(const std::vector<double>& values) {
  std::vector<std::u16string> texts;
  for (const double v : values) texts.push_back(FloatToStrS(v));
  return texts;
}

// Record text of about 1 MB: number records with a Japanese text every few lines.
std::string AnsiRecords() {
  std::string bytes;
  int i = 0;
  while (bytes.size() < (1u << 20)) {
    bytes += " -5000.25 1200 5000 0.333333333333333\r\n";
    if (++i % 5 == 0) bytes += "ch 10 20 1 0 \"\x93\xFA\x96\x7B\x8C\xEA\x83\x5C\xB1\r\n";
  }
  return bytes;
}

// Values as the writers mostly see them: read from the host's file, so at
// most 15 significant digits.
std::vector<double> ReadCoordinates() {
  std::vector<double> values;
  for (const double v : Coordinates()) values.push_back(StrToFloatZ(FloatToStrS(v)));
  return values;
}

// Values computed by the program (arc ends, divided lengths): 16-17 digits.
std::vector<double> ComputedCoordinates() {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> span(-100000, 100000);
  std::vector<double> values;
  for (int i = 0; i < 4096; ++i) values.push_back(span(random) / 3);
  return values;
}

void FormatLoop(benchmark::State& state, const std::vector<double>& values) {
  char text[kNumberTextMax];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFloat(values[i++ & 4095], text));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatFloat_ReadValues(benchmark::State& state) { FormatLoop(state, ReadCoordinates()); }
BENCHMARK(BM_FormatFloat_ReadValues);

void BM_FormatFloat_ComputedValues(benchmark::State& state) { FormatLoop(state, ComputedCoordinates()); }
BENCHMARK(BM_FormatFloat_ComputedValues);

void BM_FloatToStrS(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FloatToStrS(values[i++ & 4095]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatToStrS);

void BM_ScanFloat(benchmark::State& state) {
  const std::vector<std::u16string> texts = Texts(Coordinates());
  std::size_t i = 0;
  double value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScanFloat(texts[i++ & 4095], value));
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanFloat);

void BM_ScanInt(benchmark::State& state) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < 4096; ++i) texts.push_back(IntToStrS(i * 7919 - 10000000));
  std::size_t i = 0;
  int32_t value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScanInt(texts[i++ & 4095], value));
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanInt);

void BM_AnsiToUtf16(benchmark::State& state) {
  const std::string bytes = AnsiRecords();
  std::u16string text;
  for (auto _ : state) {
    text.clear();
    AnsiToUtf16(bytes, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_AnsiToUtf16);

void BM_Utf16ToAnsi(benchmark::State& state) {
  std::u16string text;
  AnsiToUtf16(AnsiRecords(), text);
  std::string bytes;
  for (auto _ : state) {
    bytes.clear();
    benchmark::DoNotOptimize(Utf16ToAnsi(text, bytes));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Utf16ToAnsi);

void BM_Utf8ToAnsi(benchmark::State& state) {
  std::u16string text;
  AnsiToUtf16(AnsiRecords(), text);
  const std::string utf8 = Utf16ToUtf8(text);
  std::string bytes;
  for (auto _ : state) {
    bytes.clear();
    benchmark::DoNotOptimize(Utf8ToAnsi(utf8, bytes));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
}
BENCHMARK(BM_Utf8ToAnsi);

}  // namespace

BENCHMARK_MAIN();
