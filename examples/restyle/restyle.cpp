// restyle: an external transformation that puts every selected entity on one
// layer group and layer and gives it one colour, line type and width. Each of
// the five is optional; what is left out keeps each entity's own value.
//
//   restyle [--lgrp N] [--lay N] [--col N] [--ltp N] [--wid N] [-o OUTPUT] [--force]
//           [--drop-unwritable] [INPUT]
//
// The selection is written again in the host's order, curves as curves,
// through the re-emission's pen with the overrides; texts take the colour as
// their text colour. The command line, INPUT, the refusals, the one-step save
// and the exit codes are the frame's (cadexchange/ToolSupport.h).
#include <cadexchange/CadWalk.h>
#include <cadexchange/ToolSupport.h>

#include <string>

constexpr char kHelp[] =
    "usage: restyle [--lgrp N] [--lay N] [--col N] [--ltp N] [--wid N] [-o OUTPUT] [--force]\n"
    "               [--drop-unwritable] [INPUT]\n"
    "\n"
    "Puts every entity of the selection INPUT (a folder holding JWC_TEMP.TXT, or the\n"
    "file; default: the current folder) on one layer group and layer and gives it one\n"
    "colour, line type and width; what is left out is kept. Writes in place or to OUTPUT.\n"
    "\n"
    "  --lgrp N, --lay N  layer group, layer: 0 to F\n"
    "  --col N            colour code: 1 to 9, or an SXF colour 101 to 116 and above\n"
    "                     (texts too)\n"
    "  --ltp N            line-type code: 1 to 9, 11 to 19, or an SXF line type 31 and above\n"
    "  --wid N            line width 0 to 30000 (written only when the selection has widths)\n"
    "  --force            take a file whose first line is not hq or hd\n"
    "  --drop-unwritable  write a selection without the entities that cannot be written back\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written or the selection was\n"
    "refused, 2 usage, 130/143 interrupted.\n";

int main(int argc, char** argv) {
  int32_t lgrp = TCadPen::kKeep, lay = TCadPen::kKeep, col = TCadPen::kKeep, ltp = TCadPen::kKeep,
          wid = TCadPen::kKeep;
  cadtool::Tool tool("restyle", "1.0", kHelp);
  tool.options.Layer("--lgrp", lgrp).Layer("--lay", lay).Colour("--col", col).LineType("--ltp", ltp);
  tool.options.Number("--wid", wid, 0, 30000);
  return tool.Main(argc, argv, [&](TCadData& store, std::string& summary) {
    TCadPen pen(store);
    pen.lgrp = lgrp;
    pen.lay = lay;
    pen.col = col;
    pen.ltp = ltp;
    pen.wid = wid;
    pen.textCol = col;
    const TCadWalkResult walk = WriteInOrder(store, pen, cadtool::StopRequested);
    summary = "entities: " + std::to_string(walk.written) + " restyled\n";
    if (wid != TCadPen::kKeep && !store.WidF)
      summary += "widths: the selection carries none, so none were written\n";
    return walk;
  });
}
