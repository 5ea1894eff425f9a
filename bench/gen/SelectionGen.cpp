// Generator of realistic host selections (see SelectionGen.h).
//
// Randomness comes from splitmix64 with our own range mapping, so a seed gives
// the same file with any standard library. Japanese texts are stored here as
// code page 932 bytes, so the output does not depend on the converter in use.
#include "SelectionGen.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

// Builds a random selection in memory and can store it as a file. GenerateSelection runs one
// Generator, which writes the header and then takes steps until the entity target is met;
// WriteSelection does this on a local string and writes that out in one go. The entity methods
// draw from one shared Rng, append bytes to the caller's string and raise the counters as they
// write. A draw added, dropped or moved therefore changes what follows for the same seed.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // The state moves on by a fixed odd step and only a copy is mixed, so a seed of 0 works like any
  // other and the state takes all 2^64 values before it repeats.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 <= result < n
  int32_t Below(int32_t n) { return static_cast<int32_t>((Next() >> 11) % static_cast<uint64_t>(n)); }
  bool Percent(int32_t p) { return Below(1000) < p * 10; }
  bool PerMille(int32_t p) { return Below(1000) < p; }
  // The top 53 bits fit a double exactly, so the result lies in [0, 1); the largest is 1 - 2^-53.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  uint64_t state_;
};

// Code page 932 texts. Comments give the characters.
constexpr std::string_view kWords[] = {
    "\x90\xa1\x96\x40",                          // 寸法
    "\x90\x7d\x96\xca",                          // 図面
    "\x93\xb9\x98\x48\x8b\xab\x8a\x45",          // 道路境界
    "\x8c\x9a\x95\xa8",                          // 建物
    "\xc3\xbd\xc4",                              // ﾃｽﾄ (half-width)
    "\x95\x7e\x92\x6e\x96\xca\x90\xcf",          // 敷地面積
    "\x96\x6b\x91\xa4",                          // 北側
    "\x82\x50\x8a\x4b\x95\xbd\x96\xca\x90\x7d",  // １階平面図
    "\x92\x8c",                                  // 柱
    "\x91\x8b W1",                               // 窓 W1
    "\x94\xe0",                                  // 扉
    "\x8f\x6b\x8e\xda 1/100",                    // 縮尺 1/100
    "\x97\xd7\x92\x6e",                          // 隣地
    "\x95\x5c",                                  // 表 (trail byte 0x5C)
    "\x83\x5c\x81\x5b\x83\x89\x81\x5b",          // ソーラー
    "\x8b\x40\x94\x5c",                          // 機能
    "A-12",
    "GL+150",
};
constexpr std::string_view kUnits[] = {"", "\x87\x75", "\x82\x8d", "mm"};  // "", ㎡, ｍ, mm
constexpr std::string_view kBlockNames[] = {
    "\x83\x75\x83\x8d\x83\x62\x83\x4e 1",  // ブロック 1
    "door", "WC-1",
    "\x8e\xf7\x96\xd8",  // 樹木
};
constexpr std::string_view kFontRecord =
    "cn\"$<\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e>";  // <ＭＳ ゴシック>
// Text picks from this list with a literal bound of 10, which has to follow the list's length.
constexpr std::string_view kTextKeywords[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};

class Generator {
 public:
  Generator(const SelectionOptions& options, std::string& out)
      : target_(options.entities), rng_(options.seed), out_(out) {}

  // A step adds one entity, or in Curve no more than the room left, so the count ends exactly on a
  // positive target. A target of zero or less gives the header alone.
  SelectionCounts Run() {
    Header();
    while (counts_.entities < target_) Step();
    return counts_;
  }

 private:
  // ---- output

  void Put(std::string_view s) { out_ += s; }
  void End() { out_ += "\r\n"; }
  void Int(int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
  }
  // The host's general form with 15 significant digits.
  void Real(double v) {
    char buf[40];
    // The general form drops trailing zeros and ignores the locale: 2.50 becomes 2.5, with a point
    // as the decimal sign everywhere.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    out_.append(buf, r.ptr);
  }
  void Sp() { out_ += ' '; }
  // A drawing coordinate: full 15-digit values and shorter ones, the form
  // chosen by the value itself so that a curve's shared points read alike.
  void Coord(double v) {
    Sp();
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The product's top four bits give a number from 0 to 15, and 0 to 5 keep all digits, roughly
    // 6 values in 16. No random draw is spent on the choice.
    if ((bits * 0x9E3779B97F4A7C15ull) >> 60 < 6) {
      Real(v);
    } else {
      // 123.4567 becomes 12346 / 100 and is written as 123.46.
      Real(std::round(v * 100) / 100);
    }
  }
  // Now and then the exponent forms the host writes for a lone line's ends.
  void HostCoord(double v) {
    // Of 1000 possible draws, 0 to 2 give the large form and 3 to 5 the near-zero one; both ignore
    // v.
    const int32_t form = rng_.Below(1000);
    if (form < 3) {
      Put(" 1e+06");
    } else if (form < 6) {
      // Near zero, with the three-digit exponent of the host's runtime.
      char buf[40];
      // The factor lies in [1, 2), so the value stays between about -3.28e-5 and -6.56e-5 and its
      // exponent is written as e-05.
      auto r = std::to_chars(buf, buf + sizeof buf, -3.2783543701953e-5 * (1 + rng_.Unit()),
                             std::chars_format::scientific, 13);
      std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
      const std::size_t e = s.find('e');
      Sp();
      // The cut falls just after the exponent's sign: "-3.2783543701953e-05" splits into
      // "-3.2783543701953e-" and "05", and the zero put between them gives "e-005".
      out_.append(s.substr(0, e + 2));
      out_ += '0';
      out_.append(s.substr(e + 2));
    } else {
      Coord(v);
    }
  }
  double X() { return -60000 + 120000 * rng_.Unit(); }
  double Len() { return 1 + 5000 * rng_.Unit(); }

  // ---- header

  void Header() {
    Put("hq"), End();
    Put("file=C:\\cad\\"), Put(kWords[1]), Put(" 1.cad"), End();
    Put("hk 0"), End();
    Put("hs");
    for (int g = 0; g < 16; ++g) Put(g == 0 ? " 500" : " 250");
    End();
    Put("hcw 2 2.5 3 4 5 6 7 8 9 6"), End();
    Put("hch 2 2.5 3 4 5 6 7 8 9 3"), End();
    Put("hcd 0 0 0.5 0.5 0.5 1 1 1 1 1"), End();
    Put("hcc      1      1      2      2      3      3      4      4      5      2"), End();
    Put("hn 0 0 0 0"), End();
    for (int i = 1; i <= 8; ++i) {
      // Coord adds its own space, so 3 and 6 start as "hp3" with three spaces, the others as
      // "hp1-" with two.
      Put("hp"), Int(i), Put(i % 3 ? "- " : "  ");
      Coord(X()), Coord(X()), End();
    }
    Put("lg0"), End();
    Put("ly0"), End();
    Put("lc2"), End();
    Put("lt1"), End();
    Put("cn3"), End();
    Put(kFontRecord), End();
    Put("#"), End();
  }

  // ---- attribute records

  void Colour() {
    // 45 records in 100 get 101 to 116, 50 get 1 to 9 and 5 get 117 to 256.
    const int32_t kind = rng_.Below(100);
    Put("lc");
    if (kind < 45)
      Int(101 + rng_.Below(16));  // SXF colours
    else if (kind < 95)
      Int(1 + rng_.Below(9));  // normal colours
    else
      Int(117 + rng_.Below(140));  // SXF user colours
    End();
  }
  void LineType() {
    // The shares are 40, 45, 10 and 5 in 100, for 31 to 45, 1 to 9, 11 to 19 and 46 to 75.
    const int32_t kind = rng_.Below(100);
    Put("lt");
    if (kind < 40)
      Int(31 + rng_.Below(15));  // SXF line types
    else if (kind < 85)
      Int(1 + rng_.Below(9));  // normal
    else if (kind < 95)
      Int(11 + rng_.Below(9));  // random and double-length
    else
      Int(46 + rng_.Below(30));  // SXF user line types
    End();
  }
  void Attribute() {
    // The limits below are running totals, so a share is the gap between two of them: 40 in 100
    // for colours, 30 for line types, down to 1 for the font record.
    const int32_t kind = rng_.Below(100);
    static constexpr char kHex[] = "0123456789abcdef";
    if (kind < 40) {
      Colour();
    } else if (kind < 70) {
      LineType();
    } else if (kind < 80) {
      Put("ly"), out_ += kHex[rng_.Below(16)], End();
    } else if (kind < 84) {
      Put("lg"), out_ += kHex[rng_.Below(16)], End();
      Put("ly"), out_ += kHex[rng_.Below(16)], End();
    } else if (kind < 88) {
      Put("lw"), Int(1 + rng_.Below(5)), End();
    } else if (kind < 92) {
      Put("pn"), Int(1 + rng_.Below(9)), End();
    } else if (kind < 96) {
      TextStyle();
    } else if (kind < 99) {
      Put("cc"), Int(rng_.Below(9)), End();
    } else {
      Put(rng_.Below(2) ? std::string_view("cn$Arial") : kFontRecord), End();
    }
  }
  void TextStyle() {
    // One style in four spells its values out after "cn0", with two numbers from 1 to 4.5 in steps
    // of 0.5; the rest only name "cn1" to "cn10".
    if (rng_.Below(4) == 0) {
      Put("cn0"), Sp(), Real(1 + rng_.Below(8) * 0.5), Sp(), Real(1 + rng_.Below(8) * 0.5);
      Put(" 0 "), Int(101 + rng_.Below(16)), End();
    } else {
      Put("cn"), Int(1 + rng_.Below(10)), End();
    }
  }

  // ---- entities

  void Counted() { ++counts_.entities; }
  // Writes optional records ahead of an entity. The three draws are independent, so several can
  // come together, and none of them is counted.
  void PerEntity() {
    if (rng_.PerMille(20)) Put(rng_.Below(2) ? "z1" : "z3"), End();
    if (rng_.PerMille(5)) Put("z5"), End();
    if (rng_.PerMille(10)) Put("hhp"), Int(1 + rng_.Below(8)), Put(rng_.Below(2) ? "ci" : ""), End();
  }
  void LineRecord() {
    const double x = X(), y = X();
    // Seven lines in eight run along an axis, at a multiple of 90 degrees; the eighth takes a free
    // angle.
    const double a =
        rng_.Below(8) == 0 ? 6.283185307179586 * rng_.Unit() : rng_.Below(4) * 1.5707963267948966;
    const double l = Len();
    // The exponent forms only at the start, so that no line has both ends alike.
    HostCoord(x), HostCoord(y), Coord(x + l * std::cos(a)), Coord(y + l * std::sin(a)), End();
  }
  void Line() {
    PerEntity();
    LineRecord();
    ++counts_.lines;
    Counted();
  }
  void Curve() {
    Put("pl"), End();
    ++counts_.curves;
    const int64_t room = target_ - counts_.entities;
    // With room for 3 entities a drawn length of 9 is cut to 3, so a curve cannot overshoot the
    // target. Room is at least 1, because Run steps only below the target.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(room, 2 + rng_.Below(11)));
    double x = X(), y = X();
    for (int32_t i = 0; i < n; ++i) {
      const double nx = x + Len() * (rng_.Unit() - 0.5), ny = y + Len() * (rng_.Unit() - 0.5);
      Coord(x), Coord(y), Coord(nx), Coord(ny), End();
      // The next segment starts where this one ends, which keeps the curve connected.
      x = nx, y = ny;
      ++counts_.lines;
      Counted();
    }
    // The host usually ends a curve by the next attribute record.
    if (rng_.Below(3) == 0)
      Put("#"), End();
    else
      Attribute();
  }
  void Circle() {
    PerEntity();
    Put("ci"), Coord(X()), Coord(X()), Coord(Len()), End();
    Counted();
  }
  // Shares its keyword with Circle and differs by the field count, seven against three.
  void Arc() {
    PerEntity();
    Put("ci"), Coord(X()), Coord(X()), Coord(Len());
    Sp(), Real(rng_.Below(360)), Sp(), Real(rng_.Below(360));
    Put(rng_.Below(5) ? " 1 0" : " 0.5 30"), End();
    Counted();
  }
  void TextBody() {
    // The quote opens the text and nothing closes it; the text runs to the line end.
    Put(" \"");
    Put(kWords[rng_.Below(static_cast<int32_t>(std::size(kWords)))]);
    if (rng_.Below(2)) {
      Sp(), Real(rng_.Below(100000) / 100.0);
      Put(kUnits[rng_.Below(static_cast<int32_t>(std::size(kUnits)))]);
    }
    End();
  }
  void Text() {
    PerEntity();
    // "ch" gets 7 draws in 10 outright and a tenth of the rest, 73 in 100 together; the other nine
    // get 3 in 100 each.
    const int32_t k = rng_.Below(10) < 7 ? 0 : rng_.Below(10);
    Put(kTextKeywords[k]), Coord(X()), Coord(X());
    Put(rng_.Below(3) ? " 1 0" : " 0 1");
    TextBody();
    ++counts_.texts;
    Counted();
  }
  // The whole group counts as one entity, and neither the line nor the text counter goes up for
  // its parts.
  void Dimension() {
    const double x = X(), y = X(), l = Len();
    Put("msg"), End();
    // Called after "msg", so optional records land inside the group, ahead of its line.
    PerEntity();
    Coord(x), Coord(y), Coord(x + l), Coord(y), End();
    // The text sits over the middle of the line and shows the length cut to a whole number: 1234.9
    // gives 1234.
    Put("cs"), Coord(x + l / 2), Coord(y + 2), Put(" 1 0 \""), Int(static_cast<int64_t>(l)), End();
    ++counts_.dimensions;
    Counted();
  }
  void Point() {
    PerEntity();
    Put("pt"), Coord(X()), Coord(X()), End();
    Counted();
  }
  void Mark() {
    PerEntity();
    Put("pt"), Coord(X()), Coord(X()), Put(" 1 0 "), Int(1 + rng_.Below(8)), End();
    Counted();
  }
  void Block() {
    Put("BL"), Coord(X()), Coord(X());
    const std::string_view name = kBlockNames[rng_.Below(static_cast<int32_t>(std::size(kBlockNames)))];
    // A trail byte in code page 932 is never 0x20, so only a real space is found, and such a name
    // gets an opening quote.
    Put(name.find(' ') == std::string_view::npos ? " " : " \""), Put(name), End();
    Counted();
  }
  void Solid() {
    if (rng_.Below(5) == 0)
      Put("lc10 "), Int(rng_.Below(256) + rng_.Below(256) * 256 + rng_.Below(256) * 65536), End();
    const double x = X(), y = X(), l = Len();
    // The draw chooses how many corners are written: two in 2 cases of 10, three in 3, four in 4,
    // and four with the last repeated in 1.
    const int32_t form = rng_.Below(10);
    Put("sl");
    if (form < 2) {
      Coord(x), Coord(y), Coord(x + l), Coord(y + l);
    } else if (form < 5) {
      Coord(x), Coord(y), Coord(x + l), Coord(y), Coord(x + l), Coord(y + l);
    } else if (form < 9) {
      Coord(x), Coord(y), Coord(x + l), Coord(y), Coord(x + l), Coord(y + l), Coord(x), Coord(y + l);
    } else {
      // A quadrangle with two coinciding corners, reduced to a triangle.
      Coord(x), Coord(y), Coord(x + l), Coord(y), Coord(x + l), Coord(y + l), Coord(x + l), Coord(y + l);
    }
    End();
    ++counts_.solids;
    Counted();
  }
  void RoundSolid() {
    static constexpr std::string_view kKeywords[] = {"sc", "se", "so", "sg"};
    // Fill codes and inner radii the host takes, so that every one is written back.
    static constexpr int32_t kCircleCodes[] = {0, 0, 5, 100, -1};
    // A repeated entry is drawn more often: 0 comes up in two draws of three. The literal bounds 5
    // and 3 below must follow the lengths of these arrays.
    static constexpr int32_t kSectorCodes[] = {0, 0, 100};
    const int32_t k = rng_.Below(4);
    const double r = std::round(Len() * 100) / 100;
    Put(kKeywords[k]), Coord(X()), Coord(X()), Sp(), Real(r);
    Put(" 1 0 0 360 ");
    // The last branch takes 1 to 9 tenths of r, rounded to one decimal: r = 50.23 with factor 3
    // gives 151 / 10 = 15.1. As r is at least 1, the result stays above 0 and below r.
    if (k == 0)
      Int(kCircleCodes[rng_.Below(5)]);
    else if (k == 1)
      Int(kSectorCodes[rng_.Below(3)]);
    else
      Real(std::round(r * (1 + rng_.Below(9))) / 10);
    End();
    ++counts_.solids;
    Counted();
  }

  void Step() {
    if (rng_.Below(8) == 0) Attribute();
    // The limits are running totals out of 1000. A curve averages 7 lines, so 1000 steps give
    // about 440 + 120 * 7 = 1280 lines among 1720 entities, near three quarters.
    const int32_t pick = rng_.Below(1000);
    if (pick < 440)
      Line();
    else if (pick < 560)
      Curve();
    else if (pick < 600)
      Circle();
    else if (pick < 650)
      Arc();
    else if (pick < 740)
      Text();
    else if (pick < 800)
      Dimension();
    else if (pick < 830)
      Point();
    else if (pick < 840)
      Mark();
    else if (pick < 845)
      Block();
    else if (pick < 985)
      Solid();
    else
      RoundSolid();
  }

  const int64_t target_;
  Rng rng_;
  std::string& out_;
  // Circles, arcs, points, marks and blocks raise only the entity total, so the other counters
  // need not add up to it.
  SelectionCounts counts_;
};

}  // namespace

SelectionCounts GenerateSelection(const SelectionOptions& options, std::string& out) {
  return Generator(options, out).Run();
}

bool WriteSelection(const std::string& path, const SelectionOptions& options, SelectionCounts* counts) {
  std::string bytes;
  // An estimate of 56 bytes an entity, to avoid repeated growth; the string still grows if it
  // falls short. A negative count must become 0 first, or the cast would turn it into a huge size.
  bytes.reserve(static_cast<std::size_t>(options.entities > 0 ? options.entities : 0) * 56 + 4096);
  const SelectionCounts made = GenerateSelection(options, bytes);
  if (counts != nullptr) *counts = made;
  // Binary mode keeps the CR LF pairs as they are; text mode on Windows would add a second CR.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in good() below. A failed open ends as
  // false there too.
  file.close();
  return file.good();
}
