// TCadData's reader: OpenTempFile loads the host's temp file and applies it
// line by line to the store.
//
// Each line is split into fields (RecordTable.h), its first field names the
// record, and one small function applies it: drawing settings set drawing-wide
// fields, attribute records change the parse state (the w_ fields), entity
// records append one entity stamped with the current attributes. A record
// that applies ends an open curve where its row in the table says so. A record
// whose field count fits none of its forms falls through to the line record,
// which any line of exactly four fields is.
//
// Nothing is reported: a missing or unreadable file leaves the store as it
// was, text that is not a number reads as 0, unknown records are ignored, and
// every table index is kept in range: fields beyond the 400th of a line and
// "hrgb" values beyond the 356th entry of RGB are dropped. Should memory run
// out part-way, the store is reset rather than left holding part of the
// selection, which would be written back as if it were the whole.
#include <cmath>
#include <cstdint>
#include <new>
#include <string_view>

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"
#include "exchange/EntityRules.h"
#include "exchange/RecordTable.h"
#include "exchange/TempReadHook.h"
#include "platform/TextFile.h"

namespace {

// Layer group and layer: the one character after the keyword as a
// hexadecimal digit of either case, else 0.
int32_t LayerDigitOrZero(std::u16string_view keywordField) {
  int32_t n = 0;
  return ParseLayerNumber(keywordField.substr(2, 1), n) ? n : 0;
}

using entity_rules::Point;

}  // namespace

// Applies one line to the store. A friend of TCadData so that the records can
// use the private index and snapshot operations.
class TempRecordReader {
 public:
  explicit TempRecordReader(TCadData& store) : d_(store) {}

  void Apply(std::u16string_view line) {
    double v[4];
    if (ReadPlainLineRecord(line, v)) return ReadLine(v[0], v[1], v[2], v[3]);
    f_.Split(line);
    if (f_.Blank()) return;
    const Keyword key = ClassifyKeyword(f_);
    if (ApplyRecord(key)) {
      if (EndsCurve(key.kind)) d_.w_CrvFl = false;
    } else if (f_.Count() == 4) {
      ReadLine(Real(0), Real(1), Real(2), Real(3));
    }
  }

 private:
  // False when the record's field count fits none of its forms.
  bool ApplyRecord(Keyword key) {
    switch (key.kind) {
      case RecordKind::None: return false;
      case RecordKind::File: return ReadFile();
      case RecordKind::Hk: return ReadJikukaku();
      case RecordKind::Hs: return ReadLGrpScale();
      case RecordKind::Hzs: return ReadZumenSize();
      case RecordKind::Hcw: return ReadMojisyu(&TCadMojisyu::MjsW);
      case RecordKind::Hch: return ReadMojisyu(&TCadMojisyu::MjsH);
      case RecordKind::Hcd: return ReadMojisyu(&TCadMojisyu::MjsD);
      case RecordKind::Hcc: return ReadMojisyuColour();
      case RecordKind::Bz: return ReadZusun();
      case RecordKind::Hn: return ReadArea();
      case RecordKind::Hrgb: return ReadRGB();
      case RecordKind::LGrpName: return ReadLGrpName();
      case RecordKind::LayName: return ReadLayName();
      case RecordKind::LGrp: return ReadLGrp();
      case RecordKind::Lay: return ReadLay();
      case RecordKind::Col: return ReadCol();
      case RecordKind::Ltp: return ReadLtp();
      case RecordKind::Wid: return ReadWid();
      case RecordKind::Font: return ReadFont();
      case RecordKind::Mjs: return ReadMjs();
      case RecordKind::Mbs: return ReadMbs();
      case RecordKind::AttrBit: return ReadAttrBit(key.arg);
      case RecordKind::PCol: return ReadPCol();
      case RecordKind::CurveStart: return ReadCurveStart();
      case RecordKind::DimStart: return ReadDimStart();
      case RecordKind::GroupEnd: return ReadGroupEnd();
      case RecordKind::IndPoint: return ReadIndPoint();
      case RecordKind::IndPointNo: return ReadIndPointNo();
      case RecordKind::Circle: return ReadCircleOrArc();
      case RecordKind::Text: return ReadTextOrDim(key.arg);
      case RecordKind::Point: return ReadPointOrMark();
      case RecordKind::Block: return ReadBlock();
      case RecordKind::Solid: return ReadSolid();
      case RecordKind::SolidC: return ReadSolidC(d_.EntSldC, d_.EntSldCN, kKindSolidC);
      case RecordKind::SolidD: return ReadSolidC(d_.EntSldE, d_.EntSldEN, kKindSolidD);
      case RecordKind::SolidO: return ReadSolidO(d_.EntSldO, d_.EntSldON, kKindSolidO);
      case RecordKind::SolidG: return ReadSolidO(d_.EntSldG, d_.EntSldGN, kKindSolidG);
    }
    return false;
  }

  int32_t N() const { return f_.Count(); }
  double Real(int32_t k) const { return FieldReal(f_[k]); }
  int32_t Int(int32_t k) const { return StrToIntZ(f_[k]); }
  Point At(int32_t k) const { return {Real(k), Real(k + 1)}; }
  // The first field without its keyword.
  std::u16string_view Value(std::size_t keywordSize) const { return f_[0].substr(keywordSize); }

  // ---- drawing settings

  bool ReadFile() {
    const std::u16string_view f0 = f_[0];
    d_.ZumenFile.assign(f0.substr(f0.size() < 5 ? f0.size() : 5));
    return true;
  }
  bool ReadJikukaku() {
    if (N() < 2) return false;
    d_.Jikukaku = Real(1);
    return true;
  }
  bool ReadLGrpScale() {
    if (N() < 17) return false;
    for (int32_t g = 0; g < 16; ++g) d_.LGrpScale[g] = Real(g + 1);
    return true;
  }
  bool ReadZumenSize() {
    if (N() < 3) return false;
    d_.ZumenXsize = Real(1);
    d_.ZumenYsize = Real(2);
    return true;
  }
  bool ReadMojisyu(double TCadMojisyu::*size) {
    if (N() < 11) return false;
    for (int32_t k = 1; k <= 10; ++k) d_.Mojisyu[k].*size = Real(k);
    return true;
  }
  bool ReadMojisyuColour() {
    if (N() < 11) return false;
    for (int32_t k = 1; k <= 10; ++k) d_.Mojisyu[k].MjsC = Int(k);
    return true;
  }
  bool ReadZusun() {
    d_.Zusun = true;
    return true;
  }
  bool ReadArea() {
    if (N() < 5) return false;
    d_.AreaX1 = Real(1);
    d_.AreaY1 = Real(2);
    d_.AreaX2 = Real(3);
    d_.AreaY2 = Real(4);
    return true;
  }
  bool ReadRGB() {
    if (N() < 9) return false;
    const int32_t last = static_cast<int32_t>(d_.RGB.size()) - 1;
    for (int32_t k = 1; k < N() && k <= last; ++k) d_.RGB[k] = Int(k);
    return true;
  }

  // ---- layer names and states

  // The name after the keyword, with the further fields joined by one blank.
  void ReadName(std::u16string& name) {
    name.assign(Value(3));
    for (int32_t k = 1; k < N(); ++k) {
      name += u' ';
      name += f_[k];
    }
  }
  bool ReadLGrpName() {
    ReadName(d_.LGrpName[d_.w_LGrp]);
    return true;
  }
  bool ReadLayName() {
    ReadName(d_.LayName[d_.w_LGrp * 16 + d_.w_Lay]);
    return true;
  }
  bool ReadLGrp() {
    const int32_t g = LayerDigitOrZero(f_[0]);
    if (d_.w_FlgLGrp) {
      d_.CurLGrp = g;
      d_.w_FlgLGrp = false;
    }
    d_.w_LGrp = g;
    if (N() >= 2) d_.LGrpStat[g] = Int(1);
    return true;
  }
  bool ReadLay() {
    const int32_t l = LayerDigitOrZero(f_[0]);
    if (d_.w_FlgLay) {
      d_.CurLay = l;
      d_.w_FlgLay = false;
    }
    d_.w_Lay = l;
    if (N() >= 2) d_.LayStat[d_.w_LGrp * 16 + l] = Int(1);
    return true;
  }

  // ---- pen, text and point attributes

  // Sets the current value and, at the first record of its kind, the host's.
  static void TakeFirst(int32_t value, int32_t& current, bool& first, int32_t& host) {
    if (first) {
      host = value;
      first = false;
    }
    current = value;
  }
  bool ReadCol() {
    const int32_t c = StrToIntZ(Value(2));
    TakeFirst(c, d_.w_Col, d_.w_FlgCol, d_.CurCol);
    if (c == kSolidOwnRgb && N() >= 2) d_.w_SlCol = Int(1);
    return true;
  }
  bool ReadLtp() {
    TakeFirst(StrToIntZ(Value(2)), d_.w_Ltp, d_.w_FlgLtp, d_.CurLtp);
    return true;
  }
  bool ReadWid() {
    TakeFirst(StrToIntZ(Value(2)), d_.w_Wid, d_.w_FlgWid, d_.CurWid);
    d_.WidF = true;
    return true;
  }
  bool ReadFont() {
    const std::u16string_view name = Value(3);
    if (d_.CurFont.empty()) d_.CurFont.assign(name);
    d_.w_Font.assign(name);
    return true;
  }
  bool ReadMjs() {
    const int32_t s = StrToIntZ(Value(2));
    const bool freeSize = s == 0 && N() >= 5;
    if (d_.w_FlgMjs) {
      d_.CurMjs = s;
      if (freeSize) {
        d_.CurMjsW = Real(1);
        d_.CurMjsH = Real(2);
        d_.CurMjsD = Real(3);
        d_.CurMjsC = Int(4);
      }
      d_.w_FlgMjs = false;
    }
    d_.w_Mjs = s;
    if (freeSize) {
      d_.w_MjsW = Real(1);
      d_.w_MjsH = Real(2);
      d_.w_MjsD = Real(3);
      d_.w_MjsC = Int(4);
    }
    return true;
  }
  bool ReadMbs() {
    const std::u16string_view f0 = f_[0];
    const char16_t c = f0.size() > 2 ? f0[2] : u' ';
    d_.w_Mbs = c >= u'0' && c <= u'8' ? c - u'0' : 0;
    return true;
  }
  bool ReadAttrBit(uint8_t bit) {
    d_.w_Attr |= bit;
    return true;
  }
  bool ReadPCol() {
    d_.w_PtCol = StrToIntZ(Value(2));
    return true;
  }

  // ---- groups

  bool ReadCurveStart() {
    if (d_.w_CrvNo < INT32_MAX) ++d_.w_CrvNo;
    d_.w_CrvFl = true;
    d_.w_DimFl = false;
    return true;
  }
  bool ReadDimStart() {
    d_.w_DimFl = true;
    return true;
  }
  bool ReadGroupEnd() {
    d_.w_DimFl = false;
    return true;
  }

  // ---- index points

  bool ReadIndPoint() {
    if (N() < 3) return false;
    const std::u16string_view f0 = f_[0];
    std::u16string_view digits = f0.substr(2);
    int32_t sta = 0;
    // A later marker overrides an earlier one, whatever their positions.
    static constexpr std::u16string_view kMarkers[] = {u"-", u"ln", u"ci", u"ch"};
    for (int32_t m = 0; m < 4; ++m) {
      const std::size_t p = f0.find(kMarkers[m]);
      if (p == std::u16string_view::npos) continue;
      digits = f0.substr(2, p >= 2 ? p - 2 : 0);
      sta = m + 1;
    }
    const int32_t num = StrToIntZ(digits);
    if (num < 1 || num > 99) return true;
    TCadIndPoint& point = d_.IPoints[num];
    point.flg = true;
    point.x = Real(1);
    point.y = Real(2);
    point.sta = sta;
    ++d_.IPointN;
    return true;
  }
  bool ReadIndPointNo() {
    const std::u16string_view f0 = f_[0];
    std::size_t len = f0.size();
    static constexpr std::u16string_view kMarkers[] = {u"ln", u"ci", u"ch"};
    for (std::u16string_view marker : kMarkers) {
      const std::size_t p = f0.find(marker);
      if (p != std::u16string_view::npos && p >= 3) len = p - 3;
    }
    d_.w_IPNo = StrToIntZ(f0.substr(3, len));
    return true;
  }

  // ---- entities

  // Index entry, list growth and attribute snapshot of a new entity.
  template <class T>
  T& Append(TCadList<T>& list, int32_t& count, int32_t kind) {
    d_.AddEntNo(kind, count);
    T& e = list.Grow(count);
    d_.GetCurAttr(e.att);
    return e;
  }
  template <class T>
  T& AppendSolid(TCadList<T>& list, int32_t& count, int32_t kind) {
    T& e = Append(list, count, kind);
    e.Color = d_.w_SlCol;
    return e;
  }
  // Per-entity state ends with every entity; so does an open dimension
  // group (an open curve: the record table's column).
  void EndEntity() {
    d_.w_Attr = 0;
    d_.w_IPNo = 0;
    d_.w_DimFl = false;
  }

  bool ReadCircleOrArc() {
    if (N() == 4) {
      TCadEntCircle& c = Append(d_.EntCirc, d_.EntCircN, kKindCircle);
      c.cx = Real(1);
      c.cy = Real(2);
      c.cr = Real(3);
    } else if (N() >= 8) {
      TCadEntArc& a = Append(d_.EntArc, d_.EntArcN, kKindArc);
      a.cx = Real(1);
      a.cy = Real(2);
      a.cr = Real(3);
      a.sa = Real(4);
      a.ea = Real(5);
      a.he = Real(6);
      a.ka = Real(7);
    } else {
      return false;
    }
    EndEntity();
    return true;
  }

  // Text fields shared by texts and dimension texts; att must hold the
  // snapshot already, its colour is the text style's.
  void FillText(TCadEntText& t, int32_t no) {
    t.no = no;
    entity_rules::FillTextStyle(d_, t);
    t.x1 = Real(1);
    t.y1 = Real(2);
    t.x2 = Real(3);
    t.y2 = Real(4);
    t.st.assign(f_[5]);
  }
  bool ReadTextOrDim(int32_t no) {
    if (N() < 6) return false;
    if (d_.w_DimFl && no == 2) {
      TCadEntDim& dim = Append(d_.EntDim, d_.EntDimN, kKindDim);
      dim.lin = d_.EntSunLine;
      dim.lin.CrvNo = 0;
      d_.GetCurAttr(dim.txt.att);
      FillText(dim.txt, 2);
    } else {
      FillText(Append(d_.EntText, d_.EntTextN, kKindText), no);
    }
    EndEntity();
    return true;
  }

  bool ReadPointOrMark() {
    if (N() == 3) {
      TCadEntPnt& p = Append(d_.EntPnt, d_.EntPntN, kKindPoint);
      p.att.Col = d_.w_PtCol;
      p.px = Real(1);
      p.py = Real(2);
    } else if (N() >= 6) {
      TCadEntMark& m = Append(d_.EntMark, d_.EntMarkN, kKindMark);
      m.att.Col = d_.w_PtCol;
      m.px = Real(1);
      m.py = Real(2);
      m.bai = Real(3);
      m.ang = Real(4);
      m.cod = Int(5);
    } else {
      return false;
    }
    EndEntity();
    return true;
  }

  bool ReadBlock() {
    if (N() < 4) return false;
    TCadEntBlk& b = Append(d_.EntBlk, d_.EntBlkN, kKindBlock);
    b.px = Real(1);
    b.py = Real(2);
    b.nam.assign(f_[3]);
    EndEntity();
    return true;
  }

  void AddSolid2(Point p1, Point p2) {
    TCadEntSld2& s = AppendSolid(d_.EntSld2, d_.EntSld2N, kKindSolid2);
    s.x1 = p1.x, s.y1 = p1.y, s.x2 = p2.x, s.y2 = p2.y;
  }
  void AddSolid3(Point p1, Point p2, Point p3) {
    TCadEntSld3& s = AppendSolid(d_.EntSld3, d_.EntSld3N, kKindSolid3);
    s.x1 = p1.x, s.y1 = p1.y, s.x2 = p2.x, s.y2 = p2.y, s.x3 = p3.x, s.y3 = p3.y;
  }
  void AddSolid4(Point p1, Point p2, Point p3, Point p4) {
    TCadEntSld4& s = AppendSolid(d_.EntSld4, d_.EntSld4N, kKindSolid4);
    s.x1 = p1.x, s.y1 = p1.y, s.x2 = p2.x, s.y2 = p2.y;
    s.x3 = p3.x, s.y3 = p3.y, s.x4 = p4.x, s.y4 = p4.y;
  }
  // Stores the corners a solid with doubled corners keeps.
  void AddSolid(const Point* p, const entity_rules::ReadSolidShape& shape) {
    const int32_t* at = shape.at;
    if (shape.corners == 2) {
      AddSolid2(p[at[0]], p[at[1]]);
    } else if (shape.corners == 3) {
      AddSolid3(p[at[0]], p[at[1]], p[at[2]]);
    } else {
      AddSolid4(p[at[0]], p[at[1]], p[at[2]], p[at[3]]);
    }
  }
  bool ReadSolid() {
    const int32_t n = N();
    if (n == 5) {
      AddSolid2(At(1), At(3));
    } else if (n == 7) {
      const Point p[3] = {At(1), At(3), At(5)};
      AddSolid(p, entity_rules::ReduceReadSolid(p[0], p[1], p[2]));
    } else if (n >= 9) {
      const Point p[4] = {At(1), At(3), At(5), At(7)};
      AddSolid(p, entity_rules::ReduceReadSolid(p[0], p[1], p[2], p[3]));
    } else {
      return false;
    }
    EndEntity();
    return true;
  }

  bool ReadSolidC(TCadList<TCadEntSldC>& list, int32_t& count, int32_t kind) {
    if (N() < 9) return false;
    TCadEntSldC& s = AppendSolid(list, count, kind);
    s.cx = Real(1), s.cy = Real(2), s.cr = Real(3), s.he = Real(4);
    s.ka = Real(5), s.sa = Real(6), s.da = Real(7);
    s.fl = Int(8);
    EndEntity();
    return true;
  }
  bool ReadSolidO(TCadList<TCadEntSldD>& list, int32_t& count, int32_t kind) {
    if (N() < 9) return false;
    TCadEntSldD& s = AppendSolid(list, count, kind);
    s.cx = Real(1), s.cy = Real(2), s.cr = Real(3), s.he = Real(4);
    s.ka = Real(5), s.sa = Real(6), s.da = Real(7);
    s.ri = Real(8);
    EndEntity();
    return true;
  }

  // Four fields, whatever the first holds. Inside a dimension group it is the
  // pending dimension line; groups stay open across it.
  void ReadLine(double x1, double y1, double x2, double y2) {
    TCadEntLine* line = &d_.EntSunLine;
    if (d_.w_DimFl) {
      d_.GetCurAttr(line->att);
      line->CrvNo = 0;
    } else {
      line = &Append(d_.EntLine, d_.EntLineN, kKindLine);
      line->CrvNo = d_.w_CrvFl ? d_.w_CrvNo : 0;
    }
    line->x1 = x1;
    line->y1 = y1;
    line->x2 = x2;
    line->y2 = y2;
    d_.w_Attr = 0;
    d_.w_IPNo = 0;
  }

  TCadData& d_;
  RecordFields f_;
};

bool TCadData::OpenTempFile(std::u16string_view fn, TempFileReport* report) {
  return ReadTempFile(*this, fn, report, nullptr);
}

bool ReadTempFile(TCadData& store, std::u16string_view fn, TempFileReport* report, TempReadHook* hook) {
  TempFileReport ignored;
  TempFileReport& r = report ? *report : ignored;
  const bool hashBytes = r.hashBytes;
  r = TempFileReport{};
  r.hashBytes = hashBytes;
  store.MojiCode = false;
  store.MojiBom = true;
  if (!FileExist(fn)) {
    r.error = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }
  // A failed reading resets the store: the hook lets go of it first.
  const auto reset = [&store, hook] {
    if (hook != nullptr) hook->Failing();
    store.DataInit();
  };
  try {
    TextEncoding encoding = TextEncoding::Ansi;
    TextLoadReport load;
    bool read = false;
    EncodingSink settled;
    if (hook != nullptr) {
      settled = [hook](TextEncoding e) {
        hook->EncodingSettled(e == TextEncoding::Utf8 || e == TextEncoding::Utf8NoMark,
                              e == TextEncoding::Utf8);
      };
    }
    TempRecordReader reader(store);
    if (!LoadTextLines(
            fn, encoding,
            [&reader, &read, &r, hook](std::u16string_view line) {
              if (!read) r.firstLine = line.substr(0, TempFileReport::kFirstLineKept);
              read = r.anyLine = true;
              reader.Apply(line);
              if (hook != nullptr) hook->LineRead();
            },
            &load, settled, hashBytes)) {
      r.error = load.error;
      // A file that failed part way must not pass for the whole selection.
      if (read) reset();
      return false;
    }
    r.cutAtNul = load.cutAtNul;
    r.file = load.file;
    r.changed = load.changed;
    store.MojiCode = encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8NoMark;
    r.utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    store.MojiBom = encoding == TextEncoding::Utf8;
    return true;
  } catch (const std::bad_alloc&) {
    reset();
    r.outOfMemory = true;
    r.error = std::make_error_code(std::errc::not_enough_memory);
    return false;
  } catch (...) {
    reset();
    return false;
  }
}
