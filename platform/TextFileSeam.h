// The text loader's test seam: the loader with the size of its read pieces
// chosen by the caller, so that tests and the fuzzer can put piece ends
// everywhere in small texts.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/TextFile.h"

namespace text_file_seam {

// LoadTextLines reading pieces of pieceSize bytes (at least 1).
bool LoadTextLinesInPieces(std::u16string_view path, TextEncoding& encoding, const LineSink& sink,
                           std::size_t pieceSize, TextLoadReport* report = nullptr,
                           const EncodingSink& settled = {}, bool hashBytes = false);

}  // namespace text_file_seam
