// drop-layer: leaves every entity of one layer out of the selection and
// keeps the rest in the host's order, curves as curves.
#include <cadexchange/CadEntities.h>
#include <cadexchange/CadWalk.h>
#include <cadexchange/ToolSupport.h>

#include <string>

constexpr char kHelp[] =
    "usage: drop-layer --layer GL [-o OUTPUT] [--force] [INPUT]\n"
    "\n"
    "Leaves every entity on layer L of layer group G out of the selection INPUT (a\n"
    "folder holding JWC_TEMP.TXT, or the file; default: the current folder) and writes\n"
    "the rest in place or to OUTPUT, in order, curves as curves. The host CAD erases\n"
    "what was left out from the drawing.\n"
    "\n"
    "  --layer GL  layer group and layer, two hexadecimal digits: 1F is layer F of group 1\n"
    "  --force     take a file whose first line is not hq or hd\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written or the selection was\n"
    "refused, 2 usage, 130/143 interrupted.\n";

int main(int argc, char** argv) {
  int32_t group = 0, layer = 0;
  cadtool::Tool tool("drop-layer", "1.0", kHelp, cadtool::kOutputOption | cadtool::kForceOption);
  tool.options.GroupLayer("--layer", group, layer).Required();
  tool.emptyResultIntended = true;  // a selection all on that layer is erased, as asked
  return tool.Main(argc, argv, [&](TCadData& store, std::string& summary) {
    const auto keep = [&](const TCadConstEntity& e) { return e.att->LGrp != group || e.att->Lay != layer; };
    const TCadWalkResult walk = WriteInOrder(store, cadtool::StopRequested, keep);
    summary = "left out: " + std::to_string(walk.leftOut) + " on layer group " + LayerText(group) +
              ", layer " + LayerText(layer) + "\n";
    return walk;
  });
}
