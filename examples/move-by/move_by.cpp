// move-by: moves every entity of the selection by (dx, dy) and keeps the
// host's order, the curves and every attribute.
#include <cadexchange/CadTransform.h>
#include <cadexchange/CadWalk.h>
#include <cadexchange/ToolSupport.h>

#include <string>

constexpr char kHelp[] =
    "usage: move-by --dx X --dy Y [-o OUTPUT] [--force] [--drop-unwritable] [INPUT]\n"
    "\n"
    "Moves every entity of the selection INPUT (a folder holding JWC_TEMP.TXT, or the\n"
    "file; default: the current folder) by X along x and Y along y, in the drawing's\n"
    "units, and writes it in place or to OUTPUT, order, curves and attributes kept.\n"
    "\n"
    "  --dx X, --dy Y     the move: real numbers such as 12.5 or -3\n"
    "  --force            take a file whose first line is not hq or hd\n"
    "  --drop-unwritable  write a selection without the entities that cannot be written back\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written or the selection was\n"
    "refused, 2 usage, 130/143 interrupted.\n";

// The callback captures dx and dy by reference, so it reads them when it runs and not when the
// options are registered above. It works in two steps on one store: Transform changes the entities
// held in memory, then WriteInOrder emits them.
int main(int argc, char** argv) {
  double dx = 0, dy = 0;
  cadtool::Tool tool("move-by", "1.0", kHelp);
  tool.options.Real("--dx", dx).Required().Real("--dy", dy).Required();
  return tool.Main(argc, argv, [&](TCadData& store, std::string& summary) -> cadtool::Tool::Result {
    // With --dx 12.5 --dy -3 a point at (10, 20) becomes (22.5, 17).
    const TCadTransformResult moved = Transform(store, [&](TCadPoint p) {
      return TCadPoint{p.x + dx, p.y + dy};
    });
    // A refusal returns before WriteInOrder, so nothing is emitted and the summary stays unset.
    if (!moved)
      return cadtool::Tool::Failed("cannot move: " + std::string(TransformRefusalText(moved.refused)));
    // The summary counts what the walk wrote, not what the selection held.
    const TCadWalkResult walk = WriteInOrder(store, cadtool::StopRequested);
    summary = "entities moved: " + std::to_string(walk.written) + "\n";
    return walk;
  });
}
