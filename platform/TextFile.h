// Text files as the host and the settings file use them.
//
// Loading reads the file once, front to back, lets the byte-order mark choose
// UTF-8, UTF-16 LE or UTF-16 BE (the mark is not part of the text) and reads
// a file without a mark in the ANSI code page, unless its text is UTF-8
// throughout and holds at least one multi-byte character: then as UTF-8
// (Utf8NoMark). Text the ANSI code page writes, Japanese or not, is never
// valid UTF-8 in practice, and plain ASCII reads the same either way. Lines end at CR LF, LF or CR; a
// last line without an end is still a line, the final line end starts no
// empty line, and a NUL ends the text. Malformed sequences become U+FFFD; no
// input reads out of bounds.
//
// Saving writes CR LF after every line, in UTF-8 or UTF-16 with their mark or
// in the ANSI code page without one, through a temporary file beside the
// target that is renamed over it: a failed save leaves the old file (or none)
// and no temporary file behind.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/FileIdentity.h"

enum class TextEncoding {
  Ansi,        // no byte-order mark: the ANSI code page
  Utf8,        // EF BB BF
  Utf16LE,     // FF FE
  Utf16BE,     // FE FF
  Utf8NoMark,  // no mark, but UTF-8 throughout with a multi-byte character
};

// Called once per line, in file order; the view is valid during the call only.
using LineSink = std::function<void(std::u16string_view line)>;
// Called once, as soon as the encoding is settled: at the mark, at the first
// byte of a multi-byte character, or at the end of a text of ASCII alone;
// before any line the choice could change is handed out.
using EncodingSink = std::function<void(TextEncoding encoding)>;

// What a load found besides the lines, for callers that tell the user.
struct TextLoadReport {
  std::error_code error;  // why the file could not be opened or read
  bool cutAtNul = false;  // a NUL ended the text before the end of the file
  // The file as it was opened (hashed: when asked and read to its end), and
  // what another program changed while it was read (FileChange flags): in
  // its place, under its name, or the bytes read against its size.
  FileFingerprint file;
  unsigned changed = kFileUnchanged;
};

// Reads the file and hands each line to sink. Returns false when the file
// cannot be opened (sink is not called) or when reading fails part way (the
// lines before the failure may have been handed out). encoding tells which
// encoding was used. Only regular files are read: a folder, FIFO or device
// is refused without waiting on it. settled, when given, is told the
// encoding as soon as it is settled (not at all when the file cannot be
// opened or fails before). hashBytes: the report's fingerprint gets a hash
// of the file's bytes, for a later CheckFileAsRead.
bool LoadTextLines(std::u16string_view path, TextEncoding& encoding, const LineSink& sink,
                   TextLoadReport* report = nullptr, const EncodingSink& settled = {},
                   bool hashBytes = false);

// Reads no more than the first maxLines lines, as LoadTextLines would hand
// them out, and nothing after them; a line longer than maxLineUnits UTF-16
// code units is handed out empty, and no more of it than that is held in
// memory. For small files of known shape that must not cost more whatever
// they hold.
bool LoadTextLinesBounded(std::u16string_view path, TextEncoding& encoding, const LineSink& sink,
                          std::size_t maxLines, std::size_t maxLineUnits, TextLoadReport* report = nullptr);

// Convenience form that collects the lines.
bool LoadTextFile(std::u16string_view path, std::vector<std::u16string>& lines, TextEncoding& encoding);

// Saves lines with CR LF after each, atomically. encoding is Utf8, Utf16LE or
// Utf16BE (with the mark) or Ansi or Utf8NoMark (without). allRepresentable, when given, is set to whether
// every character could be represented in the chosen encoding (unrepresentable
// ones are written as the code page's default character). Returns true only
// when the whole file was written and put in place.
bool SaveTextFile(std::u16string_view path, const std::vector<std::u16string>& lines, TextEncoding encoding,
                  bool* allRepresentable = nullptr);
