// The store listing of --dump. Numbers in the temp file's own forms.
#include "cli/Dump.h"

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"
#include "exchange/CadKinds.h"
#include "platform/CodePage.h"

namespace {

// Collects the listing and hands it on in pieces of about 64 KiB, so that a
// store of any size is listed in little memory. After a failed hand-over
// nothing more is collected.
class Out {
 public:
  // The reserve leaves 4096 bytes beyond a full piece because Flush runs only between entities, so
  // the entity that crosses the limit normally fits without the buffer growing.
  explicit Out(const DumpSink& sink) : sink_(sink) { text_.reserve(kPiece + 4096); }
  Out& operator<<(std::string_view s) {
    text_ += s;
    return *this;
  }
  // Needed for string literals: without it a const char* would take the built-in conversion to
  // bool ahead of the one to string_view, and each label would be listed as "true".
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
  // FormatFloat keeps 15 significant digits, so 0.1 + 0.2 is listed as 0.3 and two values that
  // differ only beyond that look alike. Infinities and NaN come out as 0.
  Out& operator<<(double v) {
    char buf[kNumberTextMax];
    text_.append(buf, FormatFloat(v, buf));
    return *this;
  }
  // Without this overload a bool would be promoted to int and listed as 1 or 0.
  Out& operator<<(bool v) { return *this << std::string_view(v ? "true" : "false"); }
  // A string value, quoted so that blanks at its ends show.
  Out& Quoted(std::u16string_view s) { return *this << "\"" << s << "\""; }
  // Hands on what is collected once a piece is full (or always, at the end).
  bool Flush(bool always) {
    // A refusal is remembered in ok_: later calls return false without calling the sink again,
    // even with always set.
    if (!ok_ || (!always && text_.size() < kPiece)) return ok_;
    ok_ = sink_(text_);
    text_.clear();
    return ok_;
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  // Held by reference, so the sink must outlive this object.
  const DumpSink& sink_;
  std::string text_;
  bool ok_ = true;
};

void Attr(Out& o, const TCadEntAttr& a) {
  o << "ip=" << a.IPNo << " lg=" << a.LGrp << " ly=" << a.Lay << " col=" << a.Col << " ltp=" << a.Ltp
    << " wid=" << a.Wid << " attr=" << a.Attr;
}

// Writes its own bracketed attributes because it serves both a text entity and the text inside a
// dimension, which carries attributes of its own.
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
  // Indexed by the kind itself, so the order must follow the kKind constants; the empty first slot
  // puts "line" at index 1.
  static constexpr std::string_view kLabels[] = {
      "",      "line",   "circle", "arc",    "text",   "point",  "mark",   "dimension",
      "block", "solid2", "solid3", "solid4", "solidC", "solidD", "solidO", "solidG",
  };
  return kind >= kKindLine && kind <= kKindSolidG ? kLabels[kind] : std::string_view();
}

// The fields of each kind after its attributes.
void Fields(Out& o, const TCadEntLine& v) {
  o << "crv=" << v.CrvNo << " " << v.x1 << "," << v.y1 << " -> " << v.x2 << "," << v.y2;
}
void Fields(Out& o, const TCadEntCircle& v) { o << "c=" << v.cx << "," << v.cy << " r=" << v.cr; }
void Fields(Out& o, const TCadEntArc& v) {
  o << "c=" << v.cx << "," << v.cy << " r=" << v.cr << " sa=" << v.sa << " ea=" << v.ea << " he=" << v.he
    << " ka=" << v.ka;
}
void Fields(Out& o, const TCadEntText& v) { Text(o, v); }
void Fields(Out& o, const TCadEntPnt& v) { o << v.px << "," << v.py; }
void Fields(Out& o, const TCadEntMark& v) {
  o << v.px << "," << v.py << " bai=" << v.bai << " ang=" << v.ang << " cod=" << v.cod;
}
// A dimension shows three attribute groups: its own, written by Entity, then those of its line and
// of its text.
void Fields(Out& o, const TCadEntDim& v) {
  o << "line [";
  Attr(o, v.lin.att);
  o << "] " << v.lin.x1 << "," << v.lin.y1 << " -> " << v.lin.x2 << "," << v.lin.y2 << " text ";
  Text(o, v.txt);
}
void Fields(Out& o, const TCadEntBlk& v) {
  o << v.px << "," << v.py << " name=";
  o.Quoted(v.nam);
}
void Fields(Out& o, const TCadEntSld2& v) {
  o << "rgb=" << v.Color << " " << v.x1 << "," << v.y1 << " " << v.x2 << "," << v.y2;
}
void Fields(Out& o, const TCadEntSld3& v) {
  o << "rgb=" << v.Color << " " << v.x1 << "," << v.y1 << " " << v.x2 << "," << v.y2 << " " << v.x3 << ","
    << v.y3;
}
void Fields(Out& o, const TCadEntSld4& v) {
  o << "rgb=" << v.Color << " " << v.x1 << "," << v.y1 << " " << v.x2 << "," << v.y2 << " " << v.x3 << ","
    << v.y3 << " " << v.x4 << "," << v.y4;
}
void Fields(Out& o, const TCadEntSldC& v) {
  o << "rgb=" << v.Color << " c=" << v.cx << "," << v.cy << " r=" << v.cr << " he=" << v.he << " ka=" << v.ka
    << " sa=" << v.sa << " da=" << v.da << " fl=" << v.fl;
}
void Fields(Out& o, const TCadEntSldD& v) {
  o << "rgb=" << v.Color << " c=" << v.cx << "," << v.cy << " r=" << v.cr << " he=" << v.he << " ka=" << v.ka
    << " sa=" << v.sa << " da=" << v.da << " ri=" << v.ri;
}

// "entity 3: circle #1 [attributes] " and the fields of its kind; a text
// tells its attributes among its fields.
void Entity(Out& o, const TCadData& s, int32_t pos) {
  const TCadEntNo entry = s.EntNo[pos];
  o << "entity " << pos << ": ";
  // The kind arrives as a type that carries its value, which lets if constexpr test it and
  // overload resolution pick the matching Fields at compile time. The second callback still gives
  // the entry a line, with its raw kind and number.
  VisitEntity(
      s, entry,
      [&](auto kind, const auto& v) {
        o << Label(kind) << " #" << entry.no << " ";
        if constexpr (kind != kKindText) {
          o << "[";
          Attr(o, v.att);
          o << "] ";
        }
        Fields(o, v);
      },
      [&] { o << "kind " << entry.yn << " #" << entry.no; });
  o << "\n";
}

}  // namespace

// The settings and current values are only collected, so they go out together with the first
// entities. Refusal by the sink is noticed after an entity or at the end.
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
  // Styles are numbered from 1; element 0 is not listed, and the array must reach index 10.
  for (int k = 1; k <= 10; ++k) {
    const TCadMojisyu& m = s.Mojisyu[static_cast<std::size_t>(k)];
    o << "style " << k << "=" << m.MjsW << " " << m.MjsH << " " << m.MjsD << " col " << m.MjsC << "\n";
  }
  o << "bz=" << s.Zusun << "\n";
  o << "hn=" << s.AreaX1 << " " << s.AreaY1 << " " << s.AreaX2 << " " << s.AreaY2 << "\n";
  o << "widths=" << s.WidF << "\n";
  o << "index points=" << s.IPointN << "\n";
  // Walks the whole array from 1 and lists only flagged points, independently of the IPointN
  // printed above.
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
      // The flat index holds 16 layers per group: l = 37 is listed as "2-5".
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
  for (int32_t pos = 0; pos < s.EntN; ++pos) {
    Entity(o, s, pos);
    // Checking after each whole entity ends every piece at a line end, never inside a UTF-8
    // character.
    if (!o.Flush(false)) return false;
  }
  // If the last entity has just filled a piece, this hands the sink an empty one, so a sink must
  // accept that.
  return o.Flush(true);
}

std::string DumpStore(const TCadData& store) {
  std::string all;
  // This sink never refuses, so the result can be ignored. The temporary DumpSink made from the
  // lambda lives until the call ends, as long as the reference in Out needs it.
  DumpStore(store, [&all](std::string_view piece) {
    all += piece;
    return true;
  });
  return all;
}
