// Text files as the host and the settings file use them.
//
// Loading reads the file once, front to back, lets the byte-order mark choose
// UTF-8, UTF-16 LE or UTF-16 BE (the mark is not part of the text) and reads
// a file without a mark in the ANSI code page. Lines end at CR LF, LF or CR; a
// last line without an end is still a line, the final line end starts no
// empty line, and a NUL ends the text. Malformed sequences become U+FFFD; no
// input reads out of bounds.
//
// Saving writes CR LF after every line, in UTF-8 with the mark or in the ANSI
// code page without one, through a temporary file beside the target that is
// renamed over it: a failed save leaves the old file (or none) and no
// temporary file behind.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class TextEncoding {
  Ansi,     // no byte-order mark: the ANSI code page
  Utf8,     // EF BB BF
  Utf16LE,  // FF FE
  Utf16BE,  // FE FF
};

// Called once per line, in file order; the view is valid during the call only.
using LineSink = std::function<void(std::u16string_view line)>;

// Reads the file and hands each line to sink. Returns false when the file
// cannot be opened (sink is not called) or when reading fails part way (the
// lines before the failure may have been handed out). encoding tells which
// encoding was used.
bool LoadTextLines(std::u16string_view path, TextEncoding& encoding, const LineSink& sink);

// Convenience form that collects the lines.
bool LoadTextFile(std::u16string_view path, std::vector<std::u16string>& lines,
                  TextEncoding& encoding);

// Saves lines with CR LF after each, atomically. encoding is Utf8 (with the
// mark) or Ansi (without). allRepresentable, when given, is set to whether
// every character could be represented in the chosen encoding (unrepresentable
// ones are written as the code page's default character). Returns true only
// when the whole file was written and put in place.
bool SaveTextFile(std::u16string_view path, const std::vector<std::u16string>& lines,
                  TextEncoding encoding, bool* allRepresentable = nullptr);
