// A realistic selection as the host CAD writes it into the temp file, for
// benchmarks and whole-process tests.
//
// The bytes are code page 932 with CR LF line ends: a header like the host's
// (drawing settings, index points, current attributes, the font record, "#"),
// then entities of every kind in a mix close to real drawings (mostly lines,
// many in curve groups ended by "#" or by the next attribute record),
// dimension groups "msg"/line/"cs" and lone "cs" texts, attribute changes
// between normal and SXF colours and line types, Japanese texts (half-width
// katakana and trail bytes 0x5C included), padded fields and number forms such
// as "1e+06" and "-3.2783543701953e-005". The same seed gives the same bytes
// on every platform. Generation cannot fail; writing reports false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SelectionOptions {
  int64_t entities = 1'000'000;  // entities as the reader counts them
  uint64_t seed = 1;
};

// What a generated selection holds, for checking a reader against it.
struct SelectionCounts {
  int64_t entities = 0;
  int64_t lines = 0;  // line entities (dimension lines not counted)
  int64_t texts = 0;
  int64_t dimensions = 0;
  int64_t solids = 0;  // "sl", "sc", "se", "so", "sg" records
  int64_t curves = 0;  // "pl" records
};

// Appends the whole selection to out.
SelectionCounts GenerateSelection(const SelectionOptions& options, std::string& out);

// Generates the selection and writes it to path; false when writing failed.
bool WriteSelection(const std::string& path, const SelectionOptions& options,
                    SelectionCounts* counts = nullptr);
