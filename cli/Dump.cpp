// The store listing of --dump. Numbers in the temp file's own forms.
#include "cli/Dump.h"

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"
#include "platform/CodePage.h"

namespace {

// Collects the listing and hands it on in pieces of about 64 KiB, so that a
// store of any size is listed in little memory. After a failed hand-over
// nothing more is collected.
class Out {
 public:
  explicit Out(const DumpSink& sink) : sink_(sink) { text_.reserve(kPiece + 4096); }
  Out& operator<<(std::string_view s) {
    text_ += s;
    return *this;
  }
  Out& operator<<(const char* s) { return *this << std::string_view(s); }
  Out& operator<<(std::u16string_view s) {
    Utf16ToUtf8(s, text_);
    return *this;
  }
  Out& operator<<(int32_t v) {
    char buf[kNumberTextMax];
    text_.append(buf, FormatInt(v, buf));
    return *this;
  }
  Out& operator<<(double v) {
    char buf[kNumberTextMax];
    text_.append(buf, FormatFloat(v, buf));
    return *this;
  }
  Out& operator<<(bool v) { return *this << std::string_view(v ? "true" : "false"); }
  // A string value, quoted so that blanks at its ends show.
  Out& Quoted(std::u16string_view s) { return *this << "\"" << s << "\""; }
  // Hands on what is collected once a piece is full (or always, at the end).
  bool Flush(bool always) {
    if (!ok_ || (!always && text_.size() < kPiece)) return ok_;
    ok_ = sink_(text_);
    text_.clear();
    return ok_;
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  const DumpSink& sink_;
  std::string text_;
  bool ok_ = true;
};

void Attr(Out& o, const TCadEntAttr& a) {
  o << "ip=" << a.IPNo << " lg=" << a.LGrp << " ly=" << a.Lay << " col=" << a.Col << " ltp=" << a.Ltp
    << " wid=" << a.Wid << " attr=" << a.Attr;
}

void Text(Out& o, const TCadEntText& t) {
  o << "[";
  Attr(o, t.att);
  o << "] no=" << t.no << " cc=" << t.cc << " cn=" << t.cn << " size=" << t.mw << "," << t.mh << "," << t.md
    << " at=" << t.x1 << "," << t.y1 << " dir=" << t.x2 << "," << t.y2 << " font=";
  o.Quoted(t.fo) << " text=";
  o.Quoted(t.st);
}

void Entity(Out& o, const TCadData& s, int32_t j) {
  const TCadEntNo& e = s.EntNo[j];
  o << "entity " << j << ": ";
  switch (e.yn) {
    case kKindLine: {
      const TCadEntLine& v = s.EntLine[e.no];
      o << "line #" << e.no << " [";
      Attr(o, v.att);
      o << "] crv=" << v.CrvNo << " " << v.x1 << "," << v.y1 << " -> " << v.x2 << "," << v.y2;
      break;
    }
    case kKindCircle: {
      const TCadEntCircle& v = s.EntCirc[e.no];
      o << "circle #" << e.no << " [";
      Attr(o, v.att);
      o << "] c=" << v.cx << "," << v.cy << " r=" << v.cr;
      break;
    }
    case kKindArc: {
      const TCadEntArc& v = s.EntArc[e.no];
      o << "arc #" << e.no << " [";
      Attr(o, v.att);
      o << "] c=" << v.cx << "," << v.cy << " r=" << v.cr << " sa=" << v.sa << " ea=" << v.ea
        << " he=" << v.he << " ka=" << v.ka;
      break;
    }
    case kKindText:
      o << "text #" << e.no << " ";
      Text(o, s.EntText[e.no]);
      break;
    case kKindPoint: {
      const TCadEntPnt& v = s.EntPnt[e.no];
      o << "point #" << e.no << " [";
      Attr(o, v.att);
      o << "] " << v.px << "," << v.py;
      break;
    }
    case kKindMark: {
      const TCadEntMark& v = s.EntMark[e.no];
      o << "mark #" << e.no << " [";
      Attr(o, v.att);
      o << "] " << v.px << "," << v.py << " bai=" << v.bai << " ang=" << v.ang << " cod=" << v.cod;
      break;
    }
    case kKindDim: {
      const TCadEntDim& v = s.EntDim[e.no];
      o << "dimension #" << e.no << " [";
      Attr(o, v.att);
      o << "] line [";
      Attr(o, v.lin.att);
      o << "] " << v.lin.x1 << "," << v.lin.y1 << " -> " << v.lin.x2 << "," << v.lin.y2 << " text ";
      Text(o, v.txt);
      break;
    }
    case kKindBlock: {
      const TCadEntBlk& v = s.EntBlk[e.no];
      o << "block #" << e.no << " [";
      Attr(o, v.att);
      o << "] " << v.px << "," << v.py << " name=";
      o.Quoted(v.nam);
      break;
    }
    case kKindSolid2: {
      const TCadEntSld2& v = s.EntSld2[e.no];
      o << "solid2 #" << e.no << " [";
      Attr(o, v.att);
      o << "] rgb=" << v.Color << " " << v.x1 << "," << v.y1 << " " << v.x2 << "," << v.y2;
      break;
    }
    case kKindSolid3: {
      const TCadEntSld3& v = s.EntSld3[e.no];
      o << "solid3 #" << e.no << " [";
      Attr(o, v.att);
      o << "] rgb=" << v.Color << " " << v.x1 << "," << v.y1 << " " << v.x2 << "," << v.y2 << " " << v.x3
        << "," << v.y3;
      break;
    }
    case kKindSolid4: {
      const TCadEntSld4& v = s.EntSld4[e.no];
      o << "solid4 #" << e.no << " [";
      Attr(o, v.att);
      o << "] rgb=" << v.Color << " " << v.x1 << "," << v.y1 << " " << v.x2 << "," << v.y2 << " " << v.x3
        << "," << v.y3 << " " << v.x4 << "," << v.y4;
      break;
    }
    case kKindSolidC:
    case kKindSolidD: {
      const TCadEntSldC& v = e.yn == kKindSolidC ? s.EntSldC[e.no] : s.EntSldE[e.no];
      o << (e.yn == kKindSolidC ? "solidC #" : "solidD #") << e.no << " [";
      Attr(o, v.att);
      o << "] rgb=" << v.Color << " c=" << v.cx << "," << v.cy << " r=" << v.cr << " he=" << v.he
        << " ka=" << v.ka << " sa=" << v.sa << " da=" << v.da << " fl=" << v.fl;
      break;
    }
    case kKindSolidO:
    case kKindSolidG: {
      const TCadEntSldD& v = e.yn == kKindSolidO ? s.EntSldO[e.no] : s.EntSldG[e.no];
      o << (e.yn == kKindSolidO ? "solidO #" : "solidG #") << e.no << " [";
      Attr(o, v.att);
      o << "] rgb=" << v.Color << " c=" << v.cx << "," << v.cy << " r=" << v.cr << " he=" << v.he
        << " ka=" << v.ka << " sa=" << v.sa << " da=" << v.da << " ri=" << v.ri;
      break;
    }
    default: o << "kind " << e.yn << " #" << e.no; break;
  }
  o << "\n";
}

}  // namespace

bool DumpStore(const TCadData& s, const DumpSink& sink) {
  Out o(sink);
  o << "[settings]\n";
  o << "utf8=" << s.MojiCode << "\n";
  o << "file=";
  o.Quoted(s.ZumenFile) << "\n";
  o << "hk=" << s.Jikukaku << "\n";
  o << "hs=";
  for (std::size_t g = 0; g < s.LGrpScale.size(); ++g) o << (g ? " " : "") << s.LGrpScale[g];
  o << "\n";
  o << "hzs=" << s.ZumenXsize << " " << s.ZumenYsize << "\n";
  for (int k = 1; k <= 10; ++k) {
    const TCadMojisyu& m = s.Mojisyu[static_cast<std::size_t>(k)];
    o << "style " << k << "=" << m.MjsW << " " << m.MjsH << " " << m.MjsD << " col " << m.MjsC << "\n";
  }
  o << "bz=" << s.Zusun << "\n";
  o << "hn=" << s.AreaX1 << " " << s.AreaY1 << " " << s.AreaX2 << " " << s.AreaY2 << "\n";
  o << "widths=" << s.WidF << "\n";
  o << "index points=" << s.IPointN << "\n";
  for (int i = 1; i < static_cast<int>(s.IPoints.size()); ++i) {
    const TCadIndPoint& p = s.IPoints[static_cast<std::size_t>(i)];
    if (p.flg) o << "  hp" << i << " " << p.x << "," << p.y << " sta=" << p.sta << "\n";
  }
  for (int g = 0; g < 16; ++g) {
    const std::u16string& name = s.LGrpName[static_cast<std::size_t>(g)];
    if (!name.empty()) {
      o << "layer group " << g << " name=";
      o.Quoted(name) << "\n";
    }
  }
  for (int l = 0; l < 256; ++l) {
    const std::u16string& name = s.LayName[static_cast<std::size_t>(l)];
    if (!name.empty()) {
      o << "layer " << l / 16 << "-" << l % 16 << " name=";
      o.Quoted(name) << "\n";
    }
  }
  o << "[current]\n";
  o << "lg=" << s.CurLGrp << " ly=" << s.CurLay << " col=" << s.CurCol << " ltp=" << s.CurLtp
    << " wid=" << s.CurWid << " style=" << s.CurMjs << " size=" << s.CurMjsW << "," << s.CurMjsH << ","
    << s.CurMjsD << " col " << s.CurMjsC << " font=";
  o.Quoted(s.CurFont) << "\n";
  o << "[entities] " << s.EntN << "\n";
  for (int32_t j = 0; j < s.EntN; ++j) {
    Entity(o, s, j);
    if (!o.Flush(false)) return false;
  }
  return o.Flush(true);
}

std::string DumpStore(const TCadData& store) {
  std::string all;
  DumpStore(store, [&all](std::string_view piece) {
    all += piece;
    return true;
  });
  return all;
}
