// Round trips through the temp file: entities of every kind written by the
// attribute writers and emitters, saved, and read back by the reader come back
// with equal fields, in either encoding and through the UTF-8 fallback; and
// a small host selection comes back byte for byte through the conversion.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "EntityCompare.h"
#include "TempFolder.h"
#include "conversion/Conversion.h"
#include "exchange/CadExchange.h"

namespace {

namespace fs = std::filesystem;

// One entity as the conversion pass would write it: its attributes, then its
// record(s). What the reader gives back is compared field by field.
struct Ent : EntityFields {
  bool measure = false;  // dimensions: written without text, so st is the length
};

void WriteAttributes(TCadData& d, const Ent& e) {
  d.S_LGrp(e.lgrp);
  d.S_Lay(e.lay);
  switch (e.kind) {
    case kKindText:
      d.S_Mjs(e.cn, e.mw, e.mh, e.md, e.tcol, 0);
      d.S_Mbs(e.cc);
      d.S_Font(e.fo);
      break;
    case kKindPoint:
    case kKindMark:
      d.S_PCol(e.col, 0);
      d.S_Wid(e.wid);
      break;
    case kKindDim:
      d.S_Col(e.col, 0);
      d.S_Ltp(e.ltp, 0);
      d.S_Wid(e.wid);
      d.S_Mjs(e.cn, e.mw, e.mh, e.md, e.tcol, 0);
      d.S_Mbs(e.cc);
      d.S_Font(e.fo);
      break;
    default:
      if (e.kind >= kKindSolid2 && e.col == 10) {
        d.S_SCol(e.rgb);
      } else {
        d.S_Col(e.col, 0);
      }
      d.S_Ltp(e.ltp, 0);
      d.S_Wid(e.wid);
      break;
  }
}

// The file's curve numbers are the writer's; reading numbers curves anew.
// The expectations leave numbered text styles' sizes to the style table.
constexpr EntityComparison kAgainstWritten{.curveMembershipOnly = true, .numberedStyleSizes = false};

void WriteAll(TCadData& d, const std::vector<Ent>& ents) {
  d.S_Init();
  d.SendMem(u"hd");
  d.S_Comment(u" round trip");
  d.S_Area();
  int32_t open = 0;
  for (std::size_t j = 0; j < ents.size(); ++j) {
    const Ent& e = ents[j];
    const auto& g = e.g;
    WriteAttributes(d, e);
    if (e.kind == kKindLine && e.crv > 0 && e.crv != open) {
      d.S_PLineStart();
      open = e.crv;
    }
    d.S_Attr(e.attr);
    switch (e.kind) {
      case kKindLine:
        d.S_Line(g[0], g[1], g[2], g[3]);
        if (open > 0 && !(j + 1 < ents.size() && ents[j + 1].kind == kKindLine && ents[j + 1].crv == open)) {
          d.S_PLineEnd();
          open = 0;
        }
        break;
      case kKindCircle: d.S_Circle(g[0], g[1], g[2]); break;
      case kKindArc: d.S_Arc(g[0], g[1], g[2], g[3], g[4], g[5], g[6]); break;
      case kKindText: d.S_Text(e.no, g[0], g[1], g[2], g[3], e.st); break;
      case kKindPoint: d.S_Ten(g[0], g[1]); break;
      case kKindMark: d.S_Mark(g[0], g[1], g[2], g[3], e.code); break;
      case kKindDim: d.S_Dim(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], e.measure ? u"" : e.st); break;
      case kKindSolid2: d.S_Solid2(g[0], g[1], g[2], g[3]); break;
      case kKindSolid3: d.S_Solid3(g[0], g[1], g[2], g[3], g[4], g[5]); break;
      case kKindSolid4: d.S_Solid4(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]); break;
      case kKindSolidC: d.S_SolidC(g[0], g[1], g[2], g[3], g[4], g[5], g[6], e.code); break;
      case kKindSolidD: d.S_SolidD(g[0], g[1], g[2], g[3], g[4], g[5], g[6], e.code); break;
      case kKindSolidO: d.S_SolidO(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]); break;
      case kKindSolidG: d.S_SolidG(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]); break;
      default: break;
    }
  }
  d.S_LGrp(d.CurLGrp);
  d.S_Lay(d.CurLay);
}

// An entity of the kind with what the writers write when not told otherwise.
Ent Make(int32_t kind) {
  Ent e;
  e.kind = kind;
  e.col = 1;
  e.ltp = 1;
  e.cn = 1;
  e.mw = 2;
  e.mh = 2;
  e.tcol = 1;  // text colour (numbered styles: the style's)
  e.fo = u"<ＭＳ ゴシック>";
  return e;
}

Ent Line(std::vector<double> g, int32_t crv = 0) {
  Ent e = Make(kKindLine);
  e.g = std::move(g);
  e.crv = crv;
  return e;
}

// A solid; its colour 10 takes the RGB.
Ent Solid(int32_t kind, int32_t col, int32_t rgb, std::vector<double> g, int32_t code = 0) {
  Ent e = Make(kind);
  e.col = col;
  e.rgb = rgb;
  e.g = std::move(g);
  e.code = code;
  return e;
}

// Every kind, with numbers in all the file's forms (whole, fraction,
// exponent, 15 digits), attributes that change between entities, texts with
// blanks, quotes, "=" and Japanese.
std::vector<Ent> EveryKind(std::u16string_view extraText) {
  std::vector<Ent> ents;
  Ent single = Line({0.5, -1.25, 1e5, 3.14159265358979});
  single.lgrp = 1;
  single.lay = 2;
  single.col = 3;
  single.ltp = 4;
  single.wid = 5;
  single.attr = 5;
  ents.push_back(single);
  for (const auto& seg : {std::vector<double>{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}}) {
    Ent l = Line(seg, 1);
    l.lgrp = 1;
    l.lay = 2;
    l.col = 3;
    l.ltp = 4;
    l.wid = 5;
    ents.push_back(l);
  }
  // A second curve right after the first stays a curve of its own.
  ents.push_back(Line({0, 0, 1, 1}, 2));
  ents.push_back(Line({1, 1, 2, 0}, 2));

  Ent circle = Make(kKindCircle);
  circle.lgrp = 15;
  circle.lay = 10;
  circle.col = 103;
  circle.ltp = 33;
  circle.g = {15, 25, 5};
  ents.push_back(circle);

  Ent arc = Make(kKindArc);
  arc.col = 120;
  arc.ltp = 50;
  arc.wid = 30000;
  arc.g = {-1.5e-7, 1e20, 0.333333333333333, 0, 90.5, -0.5, 123456789012345};
  arc.attr = 16;
  ents.push_back(arc);

  Ent text = Make(kKindText);
  text.lgrp = 3;
  text.no = 6;
  text.cn = 3;
  text.tcol = 2;  // from text style 3 of the reading store
  text.cc = 4;
  text.fo = u"ＭＳ 明朝";
  text.st = u"  寸法 \"引用\" = 値 ｶﾅ ";
  text.st += extraText;
  text.g = {100.25, -200.5, 3, 0.1};
  text.attr = 2;
  ents.push_back(text);

  Ent free = Make(kKindText);
  free.lgrp = 3;
  free.no = 9;
  free.cn = 0;
  free.mw = 2.5;
  free.mh = 3.5;
  free.md = 0.25;
  free.tcol = 7;
  free.st = u"c2 text";
  free.g = {0, 0, 0, 1};
  ents.push_back(free);

  Ent point = Make(kKindPoint);
  point.col = 4;
  point.g = {1e-5, -0.0001};
  ents.push_back(point);

  Ent mark = Make(kKindMark);
  mark.col = 104;
  mark.wid = 2;
  mark.g = {7, 8, 2, 45};
  mark.code = -3;
  mark.attr = 8;
  ents.push_back(mark);

  Ent dim = Make(kKindDim);
  dim.lgrp = 4;
  dim.lay = 4;
  dim.col = 2;
  dim.ltp = 1;
  dim.cn = 0;
  dim.mw = 2;
  dim.mh = 2;
  dim.md = 0;
  dim.tcol = 2;
  dim.no = 2;  // a dimension's text is always record kind 2
  dim.st = u"1,000";
  dim.g = {0, 0, 1000, 0, 400, 5, 20, 0};
  ents.push_back(dim);

  Ent measured = dim;
  measured.measure = true;
  measured.st = u"5";  // the line's length
  measured.g = {0, 0, 3, 4, 1, 1, 1, 0};
  ents.push_back(measured);

  ents.push_back(Solid(kKindSolid2, 10, 0x123456, {0, 0, 1, 1}));
  ents.push_back(Solid(kKindSolid3, 5, 0, {0, 0, 1, 0, 1, 1}));
  ents.push_back(Solid(kKindSolid4, 10, 16777215, {0, 0, 1, 0, 1, 1, 0, 1}));
  ents.push_back(Solid(kKindSolidC, 10, 255, {1, 2, 3, 1, 0, 0, 360}, 100));
  ents.push_back(Solid(kKindSolidD, 8, 0, {1, 2, 3, 0.5, 10, 20, 30}, 0));
  ents.push_back(Solid(kKindSolidO, 10, 65280, {1, 2, 3, 1, 0, 0, 360, 1.5}));
  ents.push_back(Solid(kKindSolidG, 10, 65280, {-1, -2, 10, -1, 45, 90, 180, 9.5}));
  return ents;
}

struct RoundTripCase {
  const char* name;
  bool mojiCode;             // the encoding the input came in
  std::u16string extraText;  // added to one text
  bool readAsUtf8;           // what the reader should find
};
// Failures name the row instead of dumping its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

const RoundTripCase kRoundTripCases[] = {
    {"Ansi", false, u"", false},
    {"Utf8", true, u"", true},
    {"Utf8_BeyondCodePage", true, u" 한국 \U0001F600", true},
    {"Ansi_BeyondCodePageFallsBackToUtf8", false, u" 한국 \U0001F600", true},
};

class RoundTripEveryKind : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripEveryKind, EveryKindComesBackWithEqualFields) {
  const RoundTripCase& c = GetParam();
  const std::vector<Ent> ents = EveryKind(c.extraText);
  TCadData out;
  out.MojiCode = c.mojiCode;
  out.WidF = true;
  out.AreaX1 = -10.5;
  out.AreaY1 = 0;
  out.AreaX2 = 1e20;
  out.AreaY2 = 841;
  WriteAll(out, ents);
  TempFolder folder;
  const fs::path path = folder.Native(u"selection.txt");
  ASSERT_TRUE(out.SaveTempFile(path.u16string()));

  TCadData in;
  const bool read = in.OpenTempFile(path.u16string());
  fs::remove(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(in.MojiCode, c.readAsUtf8);
  EXPECT_EQ(in.AreaX1, -10.5);
  EXPECT_EQ(in.AreaY1, 0);
  EXPECT_EQ(in.AreaX2, 1e20);
  EXPECT_EQ(in.AreaY2, 841);
  ASSERT_EQ(in.EntN, static_cast<int32_t>(ents.size()));
  for (int32_t j = 0; j < in.EntN; ++j) {
    SCOPED_TRACE("entity " + std::to_string(j));
    ExpectSameFields(ents[static_cast<std::size_t>(j)], FieldsOf(in, in.EntNo[j]), kAgainstWritten);
  }
  // Lines of one curve share a number; the two curves differ.
  EXPECT_EQ(in.EntLine[1].CrvNo, in.EntLine[3].CrvNo);
  EXPECT_NE(in.EntLine[3].CrvNo, in.EntLine[4].CrvNo);
  EXPECT_EQ(in.EntLine[4].CrvNo, in.EntLine[5].CrvNo);
}

INSTANTIATE_TEST_SUITE_P(Writer, RoundTripEveryKind, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundTrip, PolylineBufferReadsBackAsOneCurve) {
  TCadData out;
  out.S_Init();
  out.S_PLineSet(0, 0, 5, 0);
  out.S_PLineSet(5, 0, 5, 5);
  out.S_PLineSet(5, 5, 0, 0);
  out.S_PLine();
  out.S_PLineReset();
  out.S_PLineSet(9, 9, 8, 8);
  out.S_PLine();
  TempFolder folder;
  const fs::path path = folder.Native(u"pline.txt");
  ASSERT_TRUE(out.SaveTempFile(path.u16string()));
  TCadData in;
  ASSERT_TRUE(in.OpenTempFile(path.u16string()));
  fs::remove(path);
  ASSERT_EQ(in.EntLineN, 4);
  EXPECT_GT(in.EntLine[0].CrvNo, 0);
  EXPECT_EQ(in.EntLine[1].CrvNo, in.EntLine[0].CrvNo);
  EXPECT_EQ(in.EntLine[2].CrvNo, in.EntLine[0].CrvNo);
  EXPECT_EQ(in.EntLine[3].CrvNo, 0);
  EXPECT_EQ(in.EntLine[2].x1, 5);
  EXPECT_EQ(in.EntLine[3].y2, 8);
}

// A line and a circle on layer 2 of group 0, while the host stands on layer 0
// and sent no width: "hd", the four attribute records, the two entities and
// the return to layer 0.
TEST(RoundTrip, LineAndCircleComeBackAsEightRecords) {
  const fs::path data = fs::path(R318_TEST_DATA) / "writer";
  TempFolder folder;
  const fs::path work = folder.Native(u"JWC_TEMP.TXT");
  fs::copy_file(data / "eight_lines_in.txt", work, fs::copy_options::overwrite_existing);
  TCadData store;
  LoadSelection(store, work.u16string());
  const ConversionResult result =
      RunConversionPass(store, SxfMapping{}, work.u16string(), [](std::u16string_view) {});
  const std::string written = TempFolder::ReadFileBytes(work);
  fs::remove(work);
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(written, TempFolder::ReadFileBytes(data / "eight_lines_out.txt"));
}

}  // namespace
