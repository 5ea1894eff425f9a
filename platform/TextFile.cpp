// Loading and saving whole text files.
//
// Loading reads the file once, front to back, in pieces of a reused byte
// buffer (grown only for a line longer than it), lets the byte-order mark
// choose the encoding, stops at the first NUL and hands out each line from
// one reused UTF-16 buffer: neither the bytes nor the UTF-16 text of the
// whole file are ever in memory, and lines cost no allocation. UTF-16 files,
// which the host does not write, are read whole. An odd last byte of UTF-16
// text becomes U+FFFD.
//
// Saving encodes into blocks and writes them through AtomicFileWriter, so a
// failed save leaves the old file and no temporary file behind.
#include "platform/TextFile.h"
#include "platform/TextFileSeam.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileSys.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::size_t kSaveBlock = 1 << 16;
// Bytes read from a file at a time when loading.
constexpr std::size_t kLoadPiece = std::size_t{1} << 20;
// Bytes read at a time when a file without a mark is tested for UTF-8.
constexpr std::size_t kCheckPiece = std::size_t{64} << 10;

TextEncoding TakeByteOrderMark(std::string_view& bytes) {
  auto starts = [&](std::string_view mark) {
    if (bytes.substr(0, mark.size()) != mark) return false;
    bytes.remove_prefix(mark.size());
    return true;
  };
  if (starts("\xEF\xBB\xBF")) return TextEncoding::Utf8;
  if (starts("\xFF\xFE")) return TextEncoding::Utf16LE;
  if (starts("\xFE\xFF")) return TextEncoding::Utf16BE;
  return TextEncoding::Ansi;
}

constexpr uint64_t kHighBits = 0x8080808080808080u;
constexpr uint64_t kOnes = 0x0101010101010101u;

// Marks, by its high bit, each of the eight bytes in w that is not plain
// ASCII text: 0x80 and above (part of a multi-byte character) or below 0x0E
// (CR, LF, NUL; tabs and other controls too, which the slow path then copies
// one by one). Exact for the lowest such byte (borrows only run upwards),
// which is all the scan needs.
inline uint64_t SpecialBytes(uint64_t w) { return (w | ((w - kOnes * 0x0E) & ~w)) & kHighBits; }

// Whether text is UTF-8 throughout, fed piece by piece (a character may
// span two pieces). Overlong forms, surrogates and values above U+10FFFF are
// not UTF-8.
class Utf8Check {
 public:
  // False once the bytes so far cannot be UTF-8.
  bool Feed(std::string_view bytes) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* p = begin;
    const auto* const end = p + bytes.size();
    while (ok_ && p != end) {
      if (need_ == 0) {
        p = begin + AsciiRunEnd(bytes, static_cast<std::size_t>(p - begin));
        if (p == end) break;
      }
      const unsigned char c = *p++;
      if (need_ > 0) {
        ok_ = c >= lo_ && c <= hi_;
        lo_ = 0x80;
        hi_ = 0xBF;
        --need_;
      } else if (c >= 0x80) {
        multiByte_ = true;
        Lead(c);
      }
    }
    return ok_;
  }
  // The whole text was UTF-8 with at least one multi-byte character.
  bool Utf8Text() const { return ok_ && need_ == 0 && multiByte_; }

 private:
  void Lead(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) {
      need_ = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need_ = 2;
      if (c == 0xE0) lo_ = 0xA0;  // no overlong form
      if (c == 0xED) hi_ = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
      need_ = 3;
      if (c == 0xF0) lo_ = 0x90;
      if (c == 0xF4) hi_ = 0x8F;  // nothing above U+10FFFF
    } else {
      ok_ = false;
    }
  }

  int need_ = 0;  // continuation bytes still due
  unsigned char lo_ = 0x80, hi_ = 0xBF;
  bool ok_ = true;
  bool multiByte_ = false;
};

// Reads the file at path from its start (after a mark, if any, which the
// caller has ruled out) up to its end or a NUL and tells whether it is UTF-8
// text. Stops at the first byte that is not, which in an ANSI file is its
// first non-ASCII byte; a file that cannot be read again counts as not.
bool FileIsUtf8(std::u16string_view path) {
  FileReader file;
  if (!file.Open(path)) return false;
  Utf8Check check;
  auto piece = std::make_unique_for_overwrite<char[]>(kCheckPiece);
  for (;;) {
    const std::ptrdiff_t got = file.Read(piece.get(), kCheckPiece);
    if (got < 0) return false;
    if (got == 0) break;
    std::string_view bytes(piece.get(), static_cast<std::size_t>(got));
    const std::size_t nul = bytes.find('\0');
    if (!check.Feed(bytes.substr(0, nul))) return false;
    if (nul != std::string_view::npos) break;  // the text ends there
  }
  return check.Utf8Text();
}

// Whether text holds a byte of a multi-byte character before its end or a NUL.
bool HasHighByte(std::string_view text) {
  for (const char ch : text) {
    if (ch == '\0') return false;
    if (static_cast<unsigned char>(ch) >= 0x80) return true;
  }
  return false;
}

// A reusable line buffer: its size is its capacity, length the line so far.
class LineBuffer {
 public:
  LineBuffer() : units_(1024, u'\0') {}
  char16_t* Reserve(std::size_t more) {
    if (length_ + more > units_.size()) units_.resize(std::max(units_.size() * 2, length_ + more));
    return units_.data() + length_;
  }
  void Grow(std::size_t n) { length_ += n; }
  void Push(char16_t c) { *Reserve(1) = c, ++length_; }
  // Appends the decoding of a non-ASCII stretch.
  void Decode(std::string_view bytes, TextEncoding encoding) {
    units_.resize(length_);
    if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8NoMark) {
      Utf8ToUtf16(bytes, units_);
    } else {
      AnsiToUtf16(bytes, units_);
    }
    length_ = units_.size();
    units_.resize(std::max(units_.capacity(), length_ + 64));
  }
  bool Empty() const { return length_ == 0; }
  void Hand(const LineSink& sink) {
    sink(std::u16string_view(units_.data(), length_));
    length_ = 0;
  }
  void Drop() { length_ = 0; }

 private:
  std::u16string units_;
  std::size_t length_ = 0;
};

// Splits byte text (ANSI or UTF-8: CR, LF and NUL are never part of a
// multi-byte character) into lines and decodes them in one pass: ASCII eight
// bytes at a time, the rest of a line from its first other byte on through
// the code page converter. Hands out the complete lines and returns the bytes
// they took. A line is complete at LF, at CR LF, at a CR followed by another
// byte, and, when last is set (the end of the file), at the end of text.
// A NUL ends the file: the line before it is handed out and stopped is set.
std::size_t SplitBytes(std::string_view text, TextEncoding encoding, LineBuffer& line, const LineSink& sink,
                       bool last, bool& stopped) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* p = begin;
  const auto* const end = p + text.size();
  const auto* lineStart = p;
  for (;;) {
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, sizeof w);
      const uint64_t special = SpecialBytes(w);
      // Copies all eight; only the bytes before the first special one count.
      char16_t* out = line.Reserve(8);
      for (int i = 0; i < 8; ++i) out[i] = p[i];
      if (special == 0) {
        line.Grow(8);
        p += 8;
        continue;
      }
      if constexpr (std::endian::native == std::endian::little) {
        const int plain = std::countr_zero(special) / 8;
        line.Grow(static_cast<std::size_t>(plain));
        p += plain;
      }
      break;
    }
    if (p == end) break;
    const unsigned char c = *p;
    if (c == 0) {
      stopped = true;
      break;
    }
    if (c == '\r' || c == '\n') {
      // A CR that ends the piece may be the first half of CR LF.
      if (c == '\r' && p + 1 == end && !last) break;
      line.Hand(sink);
      ++p;
      if (c == '\r' && p != end && *p == '\n') ++p;
      lineStart = p;
    } else if (c < 0x80) {
      line.Push(c);
      ++p;
    } else {
      const auto* q = p;
      while (q != end && *q != '\r' && *q != '\n' && *q != 0) ++q;
      line.Decode(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p)),
                  encoding);
      p = q;
    }
  }
  if (stopped || last) {
    // A last line without a line end; after a line end nothing is left.
    if (!line.Empty()) line.Hand(sink);
    return static_cast<std::size_t>(p - begin);
  }
  // The incomplete line is read again with the next piece.
  line.Drop();
  return static_cast<std::size_t>(lineStart - begin);
}

// The line ends of the loaders that go unit by unit: CR, LF and CR LF each
// end one line, and a NUL ends the text.
class LineEnds {
 public:
  enum class Step { Unit, LineEnd, Skip, Nul };
  Step Next(unsigned c) {
    if (c == 0) return Step::Nul;
    if (c == u'\n' && afterCr_) {
      afterCr_ = false;
      return Step::Skip;
    }
    afterCr_ = c == u'\r';
    return (c == u'\r' || c == u'\n') ? Step::LineEnd : Step::Unit;
  }

 private:
  bool afterCr_ = false;
};

// Starts a load: the report cleared, ANSI until a mark says otherwise, the
// file opened; false with the system's reason when it cannot be.
bool OpenForLoad(std::u16string_view path, FileReader& file, TextEncoding& encoding, TextLoadReport& r) {
  encoding = TextEncoding::Ansi;
  r = TextLoadReport{};
  if (file.Open(path)) return true;
  r.error = file.Error();
  return false;
}

// Returns true when a NUL ended the text.
bool SplitUtf16(std::string_view bytes, bool bigEndian, const LineSink& sink) {
  const std::size_t units = bytes.size() / 2;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::u16string line;
  line.reserve(256);
  bool open = false;  // a line has begun and not been handed out
  LineEnds ends;
  for (std::size_t i = 0; i <= units; ++i) {
    char16_t c;
    if (i < units) {
      const unsigned hi = b[2 * i + (bigEndian ? 0 : 1)];
      const unsigned lo = b[2 * i + (bigEndian ? 1 : 0)];
      c = static_cast<char16_t>(hi << 8 | lo);
    } else if (bytes.size() % 2 != 0) {
      c = kReplacement;  // the dangling last byte
    } else {
      break;
    }
    switch (ends.Next(c)) {
      case LineEnds::Step::Nul:
        if (open) sink(line);
        return true;
      case LineEnds::Step::Skip: break;
      case LineEnds::Step::LineEnd:
        sink(line);
        line.clear();
        open = false;
        break;
      case LineEnds::Step::Unit:
        line.push_back(c);
        open = true;
        break;
    }
  }
  if (open) sink(line);
  return false;
}

bool HasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0xD800 || c > 0xDFFF) continue;
    if (c >= 0xDC00 || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return true;
    ++i;
  }
  return false;
}

// Appends text as UTF-16 in the given byte order.
void AppendUtf16(std::u16string_view text, bool bigEndian, std::string& out) {
  for (const char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
}

}  // namespace

namespace {

// What another program did to the file while it was read: the open file
// against itself at the open, the name against it, and, for a reading that
// reached the end, the bytes read against the size.
unsigned ChangesWhileRead(const FileReader& file, std::u16string_view path, bool whole) {
  const FileIdentity& opened = file.Identity();
  unsigned change = CompareFiles(opened, file.IdentityNow());
  if (whole && file.BytesRead() != opened.size) change |= kFileShortRead;
  FileIdentity named;
  std::error_code error;
  IdentifyFile(path, named, error);
  return change | CompareFiles(opened, named);
}

// Reads pieces of the file, hashing them when asked.
class HashingReader {
 public:
  HashingReader(FileReader& file, bool hash) : file_(file), hash_(hash) {}
  std::ptrdiff_t Read(char* data, std::size_t size) {
    const std::ptrdiff_t got = file_.Read(data, size);
    if (hash_ && got > 0) bytes_.Feed(data, static_cast<std::size_t>(got));
    return got;
  }
  // The report's fingerprint and changes, once the reading is over.
  void Report(std::u16string_view path, bool whole, TextLoadReport& r) const {
    r.file.identity = file_.Identity();
    r.file.hashed = hash_ && whole;
    if (r.file.hashed) r.file.hash = bytes_.Value();
    r.changed = ChangesWhileRead(file_, path, whole);
  }

 private:
  FileReader& file_;
  bool hash_;
  ByteHash bytes_;
};

}  // namespace

bool text_file_seam::LoadTextLinesInPieces(std::u16string_view path, TextEncoding& encoding,
                                           const LineSink& sink, std::size_t pieceSize,
                                           TextLoadReport* report, const EncodingSink& settled,
                                           bool hashBytes) {
  TextLoadReport ignored;
  TextLoadReport& r = report ? *report : ignored;
  FileReader opened;
  if (!OpenForLoad(path, opened, encoding, r)) return false;
  HashingReader file(opened, hashBytes);
  std::size_t capacity = pieceSize == 0 ? 1 : pieceSize;
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t held = 0;  // bytes at the front of buffer not yet handed out
  bool markRead = false;
  // A file without a mark is tested for UTF-8 once its first non-ASCII byte
  // comes: up to there both readings give the same lines.
  bool undecided = false;
  LineBuffer line;
  for (;;) {
    if (held == capacity) {  // one line fills the buffer: make room for more of it
      auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(bigger.get(), buffer.get(), held);
      buffer = std::move(bigger);
      capacity *= 2;
    }
    const std::ptrdiff_t got = file.Read(buffer.get() + held, capacity - held);
    if (got < 0) {
      r.error = opened.Error();
      return false;
    }
    const bool last = got == 0;
    held += static_cast<std::size_t>(got);
    std::string_view text(buffer.get(), held);
    if (!markRead) {
      if (held < 3 && !last) continue;  // too little yet to tell a mark
      encoding = TakeByteOrderMark(text);
      markRead = true;
      undecided = encoding == TextEncoding::Ansi;
      if (!undecided && settled) settled(encoding);
      if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
        std::string all(text);
        if (!last) {
          for (;;) {
            const std::ptrdiff_t n = file.Read(buffer.get(), capacity);
            if (n < 0) {
              r.error = opened.Error();
              return false;
            }
            if (n == 0) break;
            all.append(buffer.get(), static_cast<std::size_t>(n));
          }
        }
        r.cutAtNul = SplitUtf16(all, encoding == TextEncoding::Utf16BE, sink);
        file.Report(path, /*whole=*/true, r);
        return true;
      }
    }
    if (undecided) {
      const bool high = HasHighByte(text);
      if (high && FileIsUtf8(path)) encoding = TextEncoding::Utf8NoMark;
      if (high || last) {
        undecided = false;
        if (settled) settled(encoding);
      }
    }
    bool stopped = false;
    const std::size_t used = SplitBytes(text, encoding, line, sink, last, stopped);
    r.cutAtNul = stopped;
    if (stopped && undecided && settled) settled(encoding);  // the text ended at a NUL
    if (stopped || last) {
      file.Report(path, last, r);
      return true;
    }
    const std::size_t rest = text.size() - used;
    std::memmove(buffer.get(), text.data() + used, rest);
    held = rest;
  }
}

bool LoadTextLines(std::u16string_view path, TextEncoding& encoding, const LineSink& sink,
                   TextLoadReport* report, const EncodingSink& settled, bool hashBytes) {
  return text_file_seam::LoadTextLinesInPieces(path, encoding, sink, kLoadPiece, report, settled, hashBytes);
}

bool LoadTextLinesBounded(std::u16string_view path, TextEncoding& encoding, const LineSink& sink,
                          std::size_t maxLines, std::size_t maxLineUnits, TextLoadReport* report) {
  TextLoadReport ignored;
  TextLoadReport& r = report ? *report : ignored;
  FileReader file;
  if (!OpenForLoad(path, file, encoding, r)) return false;
  // Bytes of one line kept at most: enough for maxLineUnits in any encoding.
  const std::size_t maxBytes = maxLineUnits * 4 + 4;
  char piece[4096];
  std::string lineBytes;
  bool tooLong = false;
  std::size_t lines = 0;
  std::u16string decoded;
  // Hands out the line held; false once the wanted lines are out.
  auto hand = [&] {
    decoded.clear();
    if (!tooLong) {
      switch (encoding) {
        case TextEncoding::Ansi: AnsiToUtf16(lineBytes, decoded); break;
        case TextEncoding::Utf8:
        case TextEncoding::Utf8NoMark: Utf8ToUtf16(lineBytes, decoded); break;
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
          for (std::size_t i = 0; i + 1 < lineBytes.size(); i += 2) {
            const unsigned a = static_cast<unsigned char>(lineBytes[i]);
            const unsigned b = static_cast<unsigned char>(lineBytes[i + 1]);
            decoded.push_back(
                static_cast<char16_t>(encoding == TextEncoding::Utf16BE ? a << 8 | b : b << 8 | a));
          }
          break;
      }
    }
    sink(tooLong || decoded.size() > maxLineUnits ? std::u16string_view() : std::u16string_view(decoded));
    lineBytes.clear();
    tooLong = false;
    return ++lines < maxLines;
  };
  if (maxLines == 0) return true;
  std::string start;  // the first bytes, until the mark can be told
  bool markRead = false, open = false;
  LineEnds ends;
  char pending = 0;  // the first byte of a UTF-16 unit
  bool havePending = false;
  for (;;) {
    const std::ptrdiff_t got = file.Read(piece, sizeof piece);
    if (got < 0) {
      r.error = file.Error();
      return false;
    }
    std::string_view bytes(piece, static_cast<std::size_t>(got));
    if (!markRead) {
      start.append(bytes);
      if (start.size() < 3 && got > 0) continue;
      bytes = start;
      encoding = TakeByteOrderMark(bytes);
      markRead = true;
    }
    const bool wide = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    for (const char byte : bytes) {
      char unitBytes[2] = {byte, 0};
      std::size_t unitSize = 1;
      unsigned c = static_cast<unsigned char>(byte);
      if (wide) {
        if (!havePending) {
          pending = byte;
          havePending = true;
          continue;
        }
        havePending = false;
        unitBytes[0] = pending;
        unitBytes[1] = byte;
        unitSize = 2;
        const unsigned first = static_cast<unsigned char>(pending);
        c = encoding == TextEncoding::Utf16BE ? first << 8 | c : c << 8 | first;
      }
      const LineEnds::Step step = ends.Next(c);
      if (step == LineEnds::Step::Nul) {
        r.cutAtNul = true;
        if (open) hand();
        return true;
      }
      if (step == LineEnds::Step::Skip) continue;
      if (step == LineEnds::Step::LineEnd) {
        open = false;
        if (!hand()) return true;
        continue;
      }
      open = true;
      if (lineBytes.size() + unitSize <= maxBytes) {
        lineBytes.append(unitBytes, unitSize);
      } else {
        tooLong = true;
      }
    }
    if (got == 0) break;
  }
  if (open) hand();
  return true;
}

bool LoadTextFile(std::u16string_view path, std::vector<std::u16string>& lines, TextEncoding& encoding) {
  lines.clear();
  if (LoadTextLines(path, encoding, [&](std::u16string_view line) { lines.emplace_back(line); })) return true;
  lines.clear();
  return false;
}

bool SaveTextFile(std::u16string_view path, const std::vector<std::u16string>& lines, TextEncoding encoding,
                  bool* allRepresentable) {
  bool all = true;
  AtomicFileWriter writer;
  if (allRepresentable != nullptr) *allRepresentable = true;
  if (!writer.Open(path)) return false;
  bool ok = true;
  std::string block;
  block.reserve(kSaveBlock + 1024);
  switch (encoding) {
    case TextEncoding::Ansi:
    case TextEncoding::Utf8NoMark: break;
    case TextEncoding::Utf8: block = "\xEF\xBB\xBF"; break;
    case TextEncoding::Utf16LE: block = "\xFF\xFE"; break;
    case TextEncoding::Utf16BE: block = "\xFE\xFF"; break;
  }
  for (const std::u16string& line : lines) {
    switch (encoding) {
      case TextEncoding::Ansi:
        all = Utf16ToAnsi(line, block) && all;
        block += "\r\n";
        break;
      case TextEncoding::Utf8:
      case TextEncoding::Utf8NoMark:
        if (HasLoneSurrogate(line)) all = false;
        Utf16ToUtf8(line, block);
        block += "\r\n";
        break;
      case TextEncoding::Utf16LE:
      case TextEncoding::Utf16BE:
        AppendUtf16(line, encoding == TextEncoding::Utf16BE, block);
        AppendUtf16(u"\r\n", encoding == TextEncoding::Utf16BE, block);
        break;
    }
    if (block.size() >= kSaveBlock) {
      ok = ok && writer.Write(block);
      block.clear();
    }
  }
  ok = ok && writer.Write(block) && writer.Commit();
  if (allRepresentable != nullptr) *allRepresentable = all;
  return ok;
}
