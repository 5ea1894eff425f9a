// text-to-layer: moves every text of the selection to one layer group and
// layer, and leaves everything else as it was, in the host's order, curves
// as curves.
#include <cadexchange/CadEntities.h>
#include <cadexchange/CadWalk.h>
#include <cadexchange/ToolSupport.h>

#include <string>

constexpr char kHelp[] =
    "usage: text-to-layer [--lgrp N] [--lay N] [-o OUTPUT] [--force] [--drop-unwritable] [INPUT]\n"
    "\n"
    "Moves every text of the selection INPUT (a folder holding JWC_TEMP.TXT, or the file;\n"
    "default: the current folder) to layer group N and layer N (0 to F; left out: kept)\n"
    "and writes the selection in place or to OUTPUT.\n";

int main(int argc, char** argv) {
  int32_t lgrp = -1, lay = -1;  // -1: each text keeps its own
  cadtool::Tool tool("text-to-layer", "1.0", kHelp);
  tool.options.Layer("--lgrp", lgrp).Layer("--lay", lay);
  return tool.Main(argc, argv, [&](TCadData& store, std::string& summary) {
    const auto isText = [](const TCadConstEntity& e) { return e.kind == kKindText; };
    const int32_t moved = ChangeAttributes(store, isText, {.LGrp = lgrp, .Lay = lay});
    summary = "texts moved: " + std::to_string(moved) + "\n";
    return WriteInOrder(store, cadtool::StopRequested);
  });
}
