// The store listing of --dump. Numbers in the temp file's own forms.
#include "cli/Dump.h"

#include "common/MyFunc.h"
#include "exchange/CadEntities.h"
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

// The dump's name of a kind, as its listing has always shown it.
std::string_view Label(int32_t kind) {
  static constexpr std::string_view kLabels[] = {
      "",      "line",   "circle", "arc",    "text",   "point",  "mark",   "dimension",
      "block", "solid2", "solid3", "solid4", "solidC", "solidD", "solidO", "solidG",
  };
  return kind >= kKindLine && kind <= kKindSolidG ? kLabels[kind] : std::string_view();
}

// "entity 3: circle #1 [attributes] " and the fields of its kind.
void Entity(Out& o, const TCadData& s, const TCadConstEntity& e) {
  o << "entity " << e.pos << ": ";
  if (e.att == nullptr) {
    o << "kind " << e.kind << " #" << e.no << "\n";
    return;
  }
  o << Label(e.kind) << " #" << e.no << " ";
  if (e.kind != kKindText) {
    o << "[";
    Attr(o, *e.att);
    o << "] ";
  }
  const int32_t no = e.no;
  switch (e.kind) {
    case kKindLine: {
      const TCadEntLine& v = s.EntLine[no];
      o << "crv=" << v.CrvNo << " " << v.x1 << "," << v.y1 << " -> " << v.x2 << "," << v.y2;
      break;
    }
    case kKindCircle: {
      const TCadEntCircle& v = s.EntCirc[no];
      o << "c=" << v.cx << "," << v.cy << " r=" << v.cr;
      break;
    }
    case kKindArc: {
      const TCadEntArc& v = s.EntArc[no];
      o << "c=" << v.cx << "," << v.cy << " r=" << v.cr << " sa=" << v.sa << " ea=" << v.ea << " he=" << v.he
        << " ka=" << v.ka;
      break;
    }
    case kKindText: Text(o, *e.text); break;
    case kKindPoint: {
      const TCadEntPnt& v = s.EntPnt[no];
      o << v.px << "," << v.py;
      break;
    }
    case kKindMark: {
      const TCadEntMark& v = s.EntMark[no];
      o << v.px << "," << v.py << " bai=" << v.bai << " ang=" << v.ang << " cod=" << v.cod;
      break;
    }
    case kKindDim: {
      const TCadEntDim& v = s.EntDim[no];
      o << "line [";
      Attr(o, v.lin.att);
      o << "] " << v.lin.x1 << "," << v.lin.y1 << " -> " << v.lin.x2 << "," << v.lin.y2 << " text ";
      Text(o, v.txt);
      break;
    }
    case kKindBlock: {
      const TCadEntBlk& v = s.EntBlk[no];
      o << v.px << "," << v.py << " name=";
      o.Quoted(v.nam);
      break;
    }
    case kKindSolid2: {
      const TCadEntSld2& v = s.EntSld2[no];
      o << "rgb=" << v.Color << " " << v.x1 << "," << v.y1 << " " << v.x2 << "," << v.y2;
      break;
    }
    case kKindSolid3: {
      const TCadEntSld3& v = s.EntSld3[no];
      o << "rgb=" << v.Color << " " << v.x1 << "," << v.y1 << " " << v.x2 << "," << v.y2 << " " << v.x3 << ","
        << v.y3;
      break;
    }
    case kKindSolid4: {
      const TCadEntSld4& v = s.EntSld4[no];
      o << "rgb=" << v.Color << " " << v.x1 << "," << v.y1 << " " << v.x2 << "," << v.y2 << " " << v.x3 << ","
        << v.y3 << " " << v.x4 << "," << v.y4;
      break;
    }
    case kKindSolidC:
    case kKindSolidD: {
      const TCadEntSldC& v = e.kind == kKindSolidC ? s.EntSldC[no] : s.EntSldE[no];
      o << "rgb=" << v.Color << " c=" << v.cx << "," << v.cy << " r=" << v.cr << " he=" << v.he
        << " ka=" << v.ka << " sa=" << v.sa << " da=" << v.da << " fl=" << v.fl;
      break;
    }
    case kKindSolidO:
    case kKindSolidG: {
      const TCadEntSldD& v = e.kind == kKindSolidO ? s.EntSldO[no] : s.EntSldG[no];
      o << "rgb=" << v.Color << " c=" << v.cx << "," << v.cy << " r=" << v.cr << " he=" << v.he
        << " ka=" << v.ka << " sa=" << v.sa << " da=" << v.da << " ri=" << v.ri;
      break;
    }
    default: break;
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
  const bool listed = ForEachEntity(s, [&](const TCadConstEntity& e) {
    Entity(o, s, e);
    return o.Flush(false);
  });
  return listed && o.Flush(true);
}

std::string DumpStore(const TCadData& store) {
  std::string all;
  DumpStore(store, [&all](std::string_view piece) {
    all += piece;
    return true;
  });
  return all;
}
