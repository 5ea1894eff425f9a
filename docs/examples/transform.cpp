// Turning a selection by 90 degrees about the middle of its box, and what a
// mirror would refuse.
#include <cadexchange/CadExchange.h>
#include <cadexchange/CadGeometry.h>
#include <cadexchange/CadTransform.h>
#include <cadexchange/CadWalk.h>

#include <cstdio>
#include <string>

int main() {
  TCadData store;
  if (!store.OpenTempFile(u"JWC_TEMP.TXT")) return 1;
  const TCadBox box = SelectionBounds(store);
  const TCadPoint mid{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};

  // A mirror across the vertical through the middle: texts cannot follow.
  const TCadTransformResult mirrored = Transform(store, [&](TCadPoint p) {
    return TCadPoint{2 * mid.x - p.x, p.y};
  });
  if (!mirrored) {
    std::printf("mirror refused: %s (entity %d); nothing changed\n",
                std::string(TransformRefusalText(mirrored.refused)).c_str(), mirrored.pos + 1);
  }

  // A quarter turn: every point through the function, every direction and
  // angle turned with it.
  const TCadTransformResult turned = Transform(store, [&](TCadPoint p) {
    return TCadPoint{mid.x - (p.y - mid.y), mid.y + (p.x - mid.x)};
  });
  std::printf("turned %d entities; the first text now runs along (%g, %g)\n", turned.moved,
              store.EntText[0].x2, store.EntText[0].y2);
  store.S_Init();
  store.SendMem(u"hd");
  WriteInOrder(store, [] { return false; });
  return store.SaveTempFile(u"turned.txt") ? 0 : 1;
}
