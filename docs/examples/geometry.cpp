// Geometry by name: every entity's points and measures, in the drawing's
// units and degrees, and the box of the whole selection.
#include <cadexchange/CadEntities.h>
#include <cadexchange/CadExchange.h>
#include <cadexchange/CadGeometry.h>

#include <cstdio>
#include <variant>

int main() {
  TCadData store;
  if (!store.OpenTempFile(u"JWC_TEMP.TXT")) return 1;
  ForEachEntity(store, [](const TCadConstEntity& e) {
    const TCadGeometry g = e.Geometry();
    if (const auto* line = std::get_if<TCadLineGeometry>(&g)) {
      std::printf("line (%g, %g) to (%g, %g)\n", line->start.x, line->start.y, line->end.x, line->end.y);
    } else if (const auto* arc = std::get_if<TCadArcGeometry>(&g)) {
      // sa and ea are the ellipse's own angles; the sweep runs counter-clockwise.
      std::printf("arc about (%g, %g), radius %g, %g to %g degrees (a sweep of %g)\n", arc->centre.x,
                  arc->centre.y, arc->radius, arc->startAngle, arc->endAngle, arc->Arc().sweep);
    } else if (const auto* text = std::get_if<TCadTextGeometry>(&g)) {
      // The direction is a vector along the baseline, not a point.
      std::printf("text at (%g, %g), %g degrees, %g high\n", text->base.x, text->base.y, text->Angle(),
                  text->height);
    } else if (const auto* sector = std::get_if<TCadCircularSolidGeometry>(&g)) {
      std::printf("%s about (%g, %g), from %g degrees through %g\n", sector->ring ? "ring" : "sector",
                  sector->centre.x, sector->centre.y, sector->startAngle, sector->sweep);
    }
  });
  const TCadBox box = SelectionBounds(store, TCadBoundsOf::Written);
  std::printf("written back: from (%g, %g) to (%g, %g)\n", box.minX, box.minY, box.maxX, box.maxY);
  return 0;
}
