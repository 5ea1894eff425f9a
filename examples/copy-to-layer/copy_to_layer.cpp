// copy-to-layer: an external transformation that keeps every selected entity
// and adds a copy of each on one layer group and layer.
//
//   copy-to-layer --lgrp N --lay N [-o OUTPUT] [--force] [INPUT]
//
// The selection is rebuilt in a fresh store through the attribute setters and
// the appenders: first every entity as it was, then every entity again on the
// new layer, curves kept as curves. The fresh store is then written with "hd"
// and the bulk re-emission. INPUT, the refusals, the one-step save and the
// exit codes are those of every tool of the library (cadexchange/ToolSupport.h).
//
// The appenders store what their emitters would write, with one difference:
// an arc whose ratio is 0 (which the emitter drops) is stored with ratio 1.
// Block references have no appender; like the re-emission, the tool leaves
// them out and says so.
#include <cadexchange/CadExchange.h>
#include <cadexchange/MyFunc.h>
#include <cadexchange/ToolSupport.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

using cadtool::Failure;
using cadtool::OutputStream;

constexpr char kName[] = "copy-to-layer";
constexpr char kUsage[] =
    "Usage: copy-to-layer --lgrp N --lay N [-o OUTPUT] [--force] [INPUT]\n"
    "Keeps every entity of the selection INPUT (a folder holding JWC_TEMP.TXT, or the file;\n"
    "default: the current folder) and adds a copy of each on layer group N, layer N;\n"
    "writes the result in place or to OUTPUT.\n"
    "  --lgrp N   layer group 0 to 15 of the copies\n"
    "  --lay N    layer 0 to 15 of the copies\n"
    "  --force    convert a file whose first line is not hq or hd\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 usage, 130/143 interrupted.\n";

constexpr int32_t kKeep = -1;

struct Options {
  int32_t lgrp = kKeep, lay = kKeep;
  std::u16string input = u".";
  std::u16string output;
  bool force = false;
  bool help = false;
};

bool Parse(const std::vector<std::u16string>& args, Options& o, std::string& error) {
  bool inputSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& a = args[i];
    if (a == u"--help" || a == u"-h") {
      o.help = true;
    } else if (a == u"--force") {
      o.force = true;
    } else if (a == u"--lgrp" || a == u"--lay") {
      int32_t v = 0;
      if (i + 1 >= args.size() || !ScanInt(args[i + 1], v) || v < 0 || v > 15) {
        error = cadtool::ToUtf8(a) + " needs a number from 0 to 15";
        return false;
      }
      (a == u"--lgrp" ? o.lgrp : o.lay) = v;
      ++i;
    } else if (a == u"-o") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "-o needs a file name";
        return false;
      }
      o.output = args[++i];
    } else if (!a.empty() && a[0] == u'-' && a != u"-") {
      error = "unknown option " + cadtool::ToUtf8(a);
      return false;
    } else if (inputSeen) {
      error = "only one INPUT is taken";
      return false;
    } else {
      o.input = a;
      inputSeen = true;
    }
  }
  if (!o.help && (o.lgrp == kKeep || o.lay == kKeep)) {
    error = "--lgrp and --lay are both needed";
    return false;
  }
  return true;
}

// The fresh store writes as the read one would: same encoding, same host
// attributes to return to, same text styles, widths only if the host sent
// some.
void TakeHostSettings(TCadData& to, const TCadData& from) {
  to.MojiCode = from.MojiCode;
  to.MojiBom = from.MojiBom;
  to.Zusun = from.Zusun;
  to.WidF = from.WidF;
  to.Mojisyu = from.Mojisyu;
  to.CurLGrp = from.CurLGrp;
  to.CurLay = from.CurLay;
  to.CurCol = from.CurCol;
  to.CurLtp = from.CurLtp;
  to.CurWid = from.CurWid;
  to.CurMjs = from.CurMjs;
  to.CurMjsW = from.CurMjsW;
  to.CurMjsH = from.CurMjsH;
  to.CurMjsD = from.CurMjsD;
  to.CurMjsC = from.CurMjsC;
  to.CurFont = from.CurFont;
}

// The setters for the attributes every kind carries; lgrp and lay replace
// the entity's own unless kKeep.
void SetPen(TCadData& to, const TCadEntAttr& at, int32_t lgrp, int32_t lay) {
  to.A_LGrp(lgrp == kKeep ? at.LGrp : lgrp);
  to.A_Lay(lay == kKeep ? at.Lay : lay);
  to.A_Col(at.Col, 0);
  to.A_Ltp(at.Ltp, 0);
  to.A_Wid(at.Wid);
  to.A_Attr(at.Attr);
}

void SetText(TCadData& to, const TCadEntText& t) {
  // A numbered style takes its sizes and colour from the store's styles.
  to.A_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
  to.A_Mbs(t.cc);
  to.A_Font(t.fo);
}

// Appends entity e of from to to; crvOffset is added to curve numbers so that
// copied curves stay apart from the originals.
void Append(TCadData& to, const TCadData& from, const TCadEntNo& e, int32_t lgrp, int32_t lay,
            int32_t crvOffset) {
  switch (e.yn) {
    case kKindLine: {
      const TCadEntLine& l = from.EntLine[e.no];
      SetPen(to, l.att, lgrp, lay);
      const int32_t before = to.EntLineN;
      to.A_Line(l.x1, l.y1, l.x2, l.y2);
      // Appended lines stand alone; the curve number makes them a polyline again.
      if (to.EntLineN > before && l.CrvNo > 0) to.EntLine[to.EntLineN - 1].CrvNo = l.CrvNo + crvOffset;
      break;
    }
    case kKindCircle: {
      const TCadEntCircle& c = from.EntCirc[e.no];
      SetPen(to, c.att, lgrp, lay);
      to.A_Circle(c.cx, c.cy, c.cr);
      break;
    }
    case kKindArc: {
      const TCadEntArc& a = from.EntArc[e.no];
      SetPen(to, a.att, lgrp, lay);
      to.A_Arc(a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka);
      break;
    }
    case kKindText: {
      const TCadEntText& t = from.EntText[e.no];
      SetPen(to, t.att, lgrp, lay);
      SetText(to, t);
      to.A_Text(t.no, t.x1, t.y1, t.x2, t.y2, t.st);
      break;
    }
    case kKindPoint: {
      const TCadEntPnt& p = from.EntPnt[e.no];
      SetPen(to, p.att, lgrp, lay);
      to.A_PCol(p.att.Col, 0);  // points carry their colour as the point colour
      to.A_Ten(p.px, p.py);
      break;
    }
    case kKindMark: {
      const TCadEntMark& m = from.EntMark[e.no];
      SetPen(to, m.att, lgrp, lay);
      to.A_PCol(m.att.Col, 0);
      to.A_Mark(m.px, m.py, m.bai, m.ang, m.cod);
      break;
    }
    case kKindDim: {
      // The line's pen, the text's style, the dimension's layer and bits.
      const TCadEntDim& d = from.EntDim[e.no];
      TCadEntAttr pen = d.lin.att;
      pen.LGrp = d.att.LGrp;
      pen.Lay = d.att.Lay;
      pen.Attr = d.att.Attr;
      SetPen(to, pen, lgrp, lay);
      SetText(to, d.txt);
      to.A_Dim(d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2, d.txt.x1, d.txt.y1, d.txt.x2, d.txt.y2, d.txt.st);
      break;
    }
    case kKindSolid2: {
      const TCadEntSld2& s = from.EntSld2[e.no];
      SetPen(to, s.att, lgrp, lay);
      to.A_SCol(s.Color);
      to.A_Solid2(s.x1, s.y1, s.x2, s.y2);
      break;
    }
    case kKindSolid3: {
      const TCadEntSld3& s = from.EntSld3[e.no];
      SetPen(to, s.att, lgrp, lay);
      to.A_SCol(s.Color);
      to.A_Solid3(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3);
      break;
    }
    case kKindSolid4: {
      const TCadEntSld4& s = from.EntSld4[e.no];
      SetPen(to, s.att, lgrp, lay);
      to.A_SCol(s.Color);
      to.A_Solid4(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4);
      break;
    }
    case kKindSolidC:
    case kKindSolidD: {
      const TCadEntSldC& s = e.yn == kKindSolidC ? from.EntSldC[e.no] : from.EntSldE[e.no];
      SetPen(to, s.att, lgrp, lay);
      to.A_SCol(s.Color);
      if (e.yn == kKindSolidC) {
        to.A_SolidC(s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da, s.fl);
      } else {
        to.A_SolidD(s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da, s.fl);
      }
      break;
    }
    case kKindSolidO:
    case kKindSolidG: {
      const TCadEntSldD& s = e.yn == kKindSolidO ? from.EntSldO[e.no] : from.EntSldG[e.no];
      SetPen(to, s.att, lgrp, lay);
      to.A_SCol(s.Color);
      if (e.yn == kKindSolidO) {
        to.A_SolidO(s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da, s.ri);
      } else {
        to.A_SolidG(s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da, s.ri);
      }
      break;
    }
    default:  // block references: no appender
      break;
  }
}

int Fail(std::string& err, const std::string& message, int code = cadtool::kExitFile) {
  err += std::string(kName) + ": " + message + "\n";
  return code;
}

int CopyToLayer(const Options& o, OutputStream& out, std::string& err) {
  Failure failure;
  std::u16string file;
  if (!cadtool::ResolveInput(o.input, file, failure)) return Fail(err, failure.message);
  const std::u16string target = o.output.empty() ? file : o.output;
  if (!cadtool::CheckTarget(target, failure)) return Fail(err, failure.message);
  bool written = false;
  try {
    TCadData selection;
    if (!cadtool::ReadSelection(file, o.force, selection, failure)) return Fail(err, failure.message);

    TCadData result;
    TakeHostSettings(result, selection);
    int32_t highestCurve = 0;
    for (int32_t i = 0; i < selection.EntLineN; ++i)
      highestCurve = std::max(highestCurve, selection.EntLine[i].CrvNo);
    for (int32_t i = 0; i < selection.EntN; ++i)
      Append(result, selection, selection.EntNo[i], kKeep, kKeep, 0);
    const int32_t kept = result.EntN;
    for (int32_t i = 0; i < selection.EntN; ++i)
      Append(result, selection, selection.EntNo[i], o.lgrp, o.lay, highestCurve);
    const int32_t copied = result.EntN - kept;

    // Appending used the writer's fields; S_Init starts the writing afresh.
    result.S_Init();
    result.SendMem(u"hd");
    result.S_EntAllp(kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, 0);
    if (cadtool::StopRequested()) {
      return Fail(err, cadtool::InterruptedMessage(target), cadtool::InterruptStatus());
    }
    if (!cadtool::SaveSelection(result, target, o.output.empty(), failure)) return Fail(err, failure.message);
    written = true;

    std::string summary = "selection: " + cadtool::ToUtf8(file) + "\n";
    summary += "entities: " + std::to_string(kept) + " kept, " + std::to_string(copied) +
               " copied to layer group " + std::to_string(o.lgrp) + ", layer " + std::to_string(o.lay) + "\n";
    if (selection.EntBlkN > 0) {
      summary += "block references left out: " + std::to_string(selection.EntBlkN) +
                 " (the host erases them when it reads the file back)\n";
    }
    summary += "written to: " + cadtool::ToUtf8(target) + "\n";
    if (!out.Write(summary)) {
      return Fail(err,
                  "the selection was written to " + cadtool::Show(target) +
                      ", but its summary could not be written to standard output: " + out.FailureReason());
    }
    return cadtool::kExitOk;
  } catch (const std::bad_alloc&) {
    return Fail(err, cadtool::OutOfMemoryMessage(written, target));
  }
}

int Command(const std::vector<std::u16string>& args, OutputStream& out, std::string& err) {
  Options o;
  std::string error;
  if (!Parse(args, o, error)) {
    err += std::string(kName) + ": " + error + "\nTry 'copy-to-layer --help'.\n";
    return cadtool::kExitUsage;
  }
  if (o.help) {
    if (out.Write(kUsage)) return cadtool::kExitOk;
    return Fail(err, "cannot write to standard output: " + out.FailureReason());
  }
  return CopyToLayer(o, out, err);
}

}  // namespace

int main(int argc, char** argv) {
  return cadtool::RunToolProcess(cadtool::ToolArguments(argc, argv), Command);
}
