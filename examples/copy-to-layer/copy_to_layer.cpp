// copy-to-layer: an external transformation that keeps every selected entity
// and adds a copy of each on one layer group and layer.
//
//   copy-to-layer --lgrp N --lay N [-o OUTPUT] [--force] [--drop-unwritable] [INPUT]
//
// The selection is written twice in the host's order, curves as curves: as
// it stands, and again after its entities were moved to the new layer. The
// command line, INPUT, the refusals, the one-step save and the exit codes
// are the frame's (cadexchange/ToolSupport.h).
#include <cadexchange/CadEntities.h>
#include <cadexchange/CadWalk.h>
#include <cadexchange/ToolSupport.h>

#include <string>

constexpr char kHelp[] =
    "usage: copy-to-layer --lgrp N --lay N [-o OUTPUT] [--force] [--drop-unwritable] [INPUT]\n"
    "\n"
    "Keeps every entity of the selection INPUT (a folder holding JWC_TEMP.TXT, or the\n"
    "file; default: the current folder) and adds a copy of each on layer group N,\n"
    "layer N. Writes in place or to OUTPUT.\n"
    "\n"
    "  --lgrp N, --lay N  layer group, layer of the copies: 0 to F\n"
    "  --force            take a file whose first line is not hq or hd\n"
    "  --drop-unwritable  write a selection without the entities that cannot be written back\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written or the selection was\n"
    "refused, 2 usage, 130/143 interrupted.\n";

int main(int argc, char** argv) {
  int32_t lgrp = 0, lay = 0;
  cadtool::Tool tool("copy-to-layer", "1.0", kHelp);
  tool.options.Layer("--lgrp", lgrp).Required().Layer("--lay", lay).Required();
  return tool.Main(argc, argv, [&](TCadData& store, std::string& summary) {
    const TCadWalkResult kept = WriteInOrder(store, cadtool::StopRequested);
    if (kept.stopped) return kept;
    ChangeAttributes(store, [](const TCadConstEntity&) { return true; }, {.LGrp = lgrp, .Lay = lay});
    const TCadWalkResult copied = WriteInOrder(store, cadtool::StopRequested);
    const std::string n = std::to_string(kept.written);
    summary = "entities: " + n + " kept, " + n + " copied to layer group " + LayerText(lgrp) + ", layer " +
              LayerText(lay) + "\n";
    return copied;
  });
}
