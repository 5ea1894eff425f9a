// The temp file's record syntax as the reader sees it: splitting a line into
// fields, the keyword table that names a record by its first field, and real
// fields read in the file's number form.
//
// A line splits at blanks and TABs until the first double quote (dropped) or
// the first "=" (kept); from there on the rest of the line belongs to the
// current field. Runs of separators make no empty fields, but separators after
// the last field count one empty field more. Fields are views into the line,
// except a field that a double quote interrupts ('cn"$name'), which is joined
// in a buffer of the splitter. A line holds at most kMaxFields fields: at the
// separator after the 400th field splitting stops and the rest of the line is
// dropped, so no input writes beyond the slots. Nothing here allocates but
// that joined field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t kMaxFields = 400;

class RecordFields {
 public:
  // The slots are written before they are read, so they need no clearing.
  RecordFields() {}
  RecordFields(const RecordFields&) = delete;
  RecordFields& operator=(const RecordFields&) = delete;

  // Splits line; the fields stay valid while line and this object do and
  // until the next Split.
  void Split(std::u16string_view line);

  // n: the number of fields, at least 1.
  int32_t Count() const { return count_; }
  // An empty line or one of blanks only.
  bool Blank() const { return count_ == 1 && spans_[0].size == 0; }
  // Field k; precondition 0 <= k < Count().
  std::u16string_view operator[](int32_t k) const {
    if (k == joinedIndex_) return joined_;
    return line_.substr(spans_[k].begin, spans_[k].size);
  }

 private:
  struct Span {
    std::size_t begin;
    std::size_t size;
  };
  std::u16string_view line_;
  Span spans_[kMaxFields];
  int32_t count_ = 1;
  int32_t joinedIndex_ = -1;
  std::u16string joined_;
};

// What a first field names. Line records have no keyword (None).
enum class RecordKind : uint8_t {
  None,
  File,  // "file=" anywhere in the field
  Hk,    // drawing settings
  Hs,
  Hzs,
  Hcw,
  Hch,
  Hcd,
  Hcc,
  Bz,
  Hn,
  Hrgb,
  LGrpName,    // "lgn" prefix
  LayName,     // "lyn"
  LGrp,        // "lg"
  Lay,         // "ly"
  Col,         // "lc"
  Ltp,         // "lt"
  Wid,         // "lw"
  Font,        // "cn$"
  Mjs,         // "cn"
  Mbs,         // "cc"
  AttrBit,     // "z1".."z5"; the bit in Keyword::arg
  PCol,        // "pn"
  CurveStart,  // "pl"
  DimStart,    // "msg"
  GroupEnd,    // "#"
  IndPoint,    // "hp"
  IndPointNo,  // "hhp"
  Circle,      // "ci": circle or arc by field count
  Text,        // "ch".."c2"; the text's no in Keyword::arg
  Point,       // "pt": point or mark by field count
  Block,       // "BL"
  Solid,       // "sl"
  SolidC,      // "sc"
  SolidD,      // "se"
  SolidO,      // "so"
  SolidG,      // "sg"
};

struct Keyword {
  RecordKind kind = RecordKind::None;
  uint8_t arg = 0;
};

// A keyword, the record it names, and whether that record ends an open
// curve: the host ends a curve ("pl" ... "#") at any attribute record but the
// z bits, at a dimension group's start, at "#" and at every entity; a line
// record goes on with it.
struct KeywordRow {
  std::u16string_view text;
  RecordKind kind;
  uint8_t arg;
  bool endsCurve;
};

inline constexpr bool kEndsCurve = true;
inline constexpr bool kCurveGoesOn = false;

// Keywords that must be the whole first field.
// clang-format off
inline constexpr KeywordRow kExactKeywords[] = {
    {u"hk",   RecordKind::Hk,         0,  kCurveGoesOn},
    {u"hs",   RecordKind::Hs,         0,  kCurveGoesOn},
    {u"hzs",  RecordKind::Hzs,        0,  kCurveGoesOn},
    {u"hcw",  RecordKind::Hcw,        0,  kCurveGoesOn},
    {u"hch",  RecordKind::Hch,        0,  kCurveGoesOn},
    {u"hcd",  RecordKind::Hcd,        0,  kCurveGoesOn},
    {u"hcc",  RecordKind::Hcc,        0,  kCurveGoesOn},
    {u"bz",   RecordKind::Bz,         0,  kCurveGoesOn},
    {u"hn",   RecordKind::Hn,         0,  kCurveGoesOn},
    {u"hrgb", RecordKind::Hrgb,       0,  kCurveGoesOn},
    {u"z1",   RecordKind::AttrBit,    1,  kCurveGoesOn},
    {u"z2",   RecordKind::AttrBit,    2,  kCurveGoesOn},
    {u"z3",   RecordKind::AttrBit,    4,  kCurveGoesOn},
    {u"z4",   RecordKind::AttrBit,    8,  kCurveGoesOn},
    {u"z5",   RecordKind::AttrBit,    16, kCurveGoesOn},
    {u"pl",   RecordKind::CurveStart, 0,  kCurveGoesOn},  // starts the next one
    {u"msg",  RecordKind::DimStart,   0,  kEndsCurve},
    {u"#",    RecordKind::GroupEnd,   0,  kEndsCurve},
    {u"ci",   RecordKind::Circle,     0,  kEndsCurve},
    {u"ch",   RecordKind::Text,       0,  kEndsCurve},
    {u"cv",   RecordKind::Text,       1,  kEndsCurve},
    {u"cs",   RecordKind::Text,       2,  kEndsCurve},
    {u"cr",   RecordKind::Text,       3,  kEndsCurve},
    {u"co",   RecordKind::Text,       4,  kEndsCurve},
    {u"cp",   RecordKind::Text,       5,  kEndsCurve},
    {u"ct",   RecordKind::Text,       6,  kEndsCurve},
    {u"ck",   RecordKind::Text,       7,  kEndsCurve},
    {u"cz",   RecordKind::Text,       8,  kEndsCurve},
    {u"c2",   RecordKind::Text,       9,  kEndsCurve},
    {u"pt",   RecordKind::Point,      0,  kEndsCurve},
    {u"BL",   RecordKind::Block,      0,  kEndsCurve},
    {u"sl",   RecordKind::Solid,      0,  kEndsCurve},
    {u"sc",   RecordKind::SolidC,     0,  kEndsCurve},
    {u"se",   RecordKind::SolidD,     0,  kEndsCurve},
    {u"so",   RecordKind::SolidO,     0,  kEndsCurve},
    {u"sg",   RecordKind::SolidG,     0,  kEndsCurve},
};

// Keywords that begin the first field, tried in this order: a keyword comes
// before the shorter ones it starts with ("lgn" before "lg", "cn$" before
// "cn").
inline constexpr KeywordRow kPrefixKeywords[] = {
    {u"lgn", RecordKind::LGrpName,   0, kCurveGoesOn},
    {u"lyn", RecordKind::LayName,    0, kCurveGoesOn},
    {u"lg",  RecordKind::LGrp,       0, kEndsCurve},
    {u"ly",  RecordKind::Lay,        0, kEndsCurve},
    {u"lc",  RecordKind::Col,        0, kEndsCurve},
    {u"lt",  RecordKind::Ltp,        0, kEndsCurve},
    {u"lw",  RecordKind::Wid,        0, kEndsCurve},
    {u"cn$", RecordKind::Font,       0, kEndsCurve},
    {u"cn",  RecordKind::Mjs,        0, kEndsCurve},
    {u"cc",  RecordKind::Mbs,        0, kEndsCurve},
    {u"pn",  RecordKind::PCol,       0, kEndsCurve},
    {u"hp",  RecordKind::IndPoint,   0, kCurveGoesOn},
    {u"hhp", RecordKind::IndPointNo, 0, kCurveGoesOn},
};
// clang-format on

// The tables' column as a set of record kinds (every row of a kind agrees:
// RecordTable.cpp checks it).
constexpr uint64_t KindsThatEndCurves() {
  static_assert(static_cast<int>(RecordKind::SolidG) < 64);
  uint64_t ends = 0;
  for (const KeywordRow& row : kExactKeywords) ends |= uint64_t{row.endsCurve} << static_cast<int>(row.kind);
  for (const KeywordRow& row : kPrefixKeywords) ends |= uint64_t{row.endsCurve} << static_cast<int>(row.kind);
  return ends;
}
inline constexpr uint64_t kKindsThatEndCurves = KindsThatEndCurves();

// Whether a record of this kind, once applied, ends an open curve.
constexpr bool EndsCurve(RecordKind k) { return (kKindsThatEndCurves >> static_cast<int>(k) & 1) != 0; }

// Names the record of a split line by its first field: "file=" anywhere in it
// first, then the exact keywords, then the prefixes in table order. No exact
// keyword starts with a prefix keyword, so this decides as the record rules'
// order does.
Keyword ClassifyKeyword(const RecordFields& fields);

// The record an ASCII keyword names when it is the whole first field, as the
// writers put records out: the exact keywords only, None for the rest.
Keyword ClassifyWrittenKeyword(std::string_view keyword);

// Whether a record of this kind is an entity of the drawing (a dimension is
// one entity made of "msg", its line and its "cs" text).
constexpr bool IsEntityRecord(RecordKind k) {
  switch (k) {
    case RecordKind::Circle:
    case RecordKind::Text:
    case RecordKind::Point:
    case RecordKind::Block:
    case RecordKind::Solid:
    case RecordKind::SolidC:
    case RecordKind::SolidD:
    case RecordKind::SolidO:
    case RecordKind::SolidG: return true;
    default: return false;
  }
}

// StrToFloatZ(s), with a quick path for the plain decimals that make up most
// of a selection.
double FieldReal(std::u16string_view s);

// The line record most lines of a selection are, read without splitting:
// four plain decimals (FieldReal's quick form) separated by blanks or TABs,
// after any leading ones and with nothing after the fourth. Their values,
// the same as splitting and FieldReal give; false for any other line.
bool ReadPlainLineRecord(std::u16string_view line, double (&values)[4]);
