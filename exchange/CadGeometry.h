// The geometry of the entities: every kind's points and measures under
// names, and the boxes they cover.
//
// The store keeps each record's numbers exactly as the host sent them
// (CadExchange.h); this file says what they mean, as the host draws them:
//
//   units     coordinates, radii and text sizes are the drawing's own units
//             (millimetres of the real object; a layer group's scale,
//             LGrpScale, turns them into millimetres on the sheet); angles
//             are degrees, counter-clockwise from the x axis.
//   line      (x1, y1) start, (x2, y2) end.
//   circle    (cx, cy) centre, cr radius.
//   arc       (cx, cy) centre; cr the radius along the first axis; he the
//             flattening ratio, the second semi-axis over the first (1 a
//             circular arc; negative mirrors the ellipse across its first
//             axis); ka the tilt of the first axis; sa and ea the start and
//             end angle, measured in the ellipse's own frame (the parameter t
//             of the point below, before flattening and tilt). The arc runs
//             counter-clockwise in that frame from sa to ea; equal angles
//             (or ends a multiple of 360 apart) are the whole ellipse. The
//             point at angle t is
//               centre + Rotate(ka) * (cr cos t, cr he sin t).
//   circular solid (sc, se) and ring solid (so, sg)
//             (cx, cy), cr, he and ka as for an arc; sa the start angle and
//             da the sweep, counter-clockwise from sa (a negative sweep runs
//             clockwise; 0 or a whole turn is the whole ellipse). sc and se
//             fill the sector between the centre and the elliptic arc (the
//             whole ellipse for a whole turn); fl is the host's fill code and
//             does not change the shape. so and sg fill the band between the
//             arc and the same arc at the inner radius ri (semi-axes ri and
//             ri he).
//   text      (x1, y1) the base point: the start of the baseline, at the
//             bottom of the first character; (x2, y2) the direction of the
//             baseline, a vector that is not a point (its length says
//             nothing); mw the width of a full-width character (a half-width
//             one takes mw / 2), mh the character height, md the spacing
//             between characters; st the string. Every text kind ("ch", "cv",
//             ...) lies along its direction the same way.
//   point     (px, py).
//   mark      (px, py) where it stands; bai its scale, ang its rotation,
//             cod the host's mark code (-7..11). Its drawn size is the
//             host's, so its box is its point.
//   dimension the line (lin.x1, lin.y1)-(lin.x2, lin.y2) and its text (txt,
//             laid out as a text); a text of blanks is shown as the line's
//             length (rounded to 1e-10).
//   block     (px, py) the insertion point; nam the block's name. Its content
//             is not in the selection, so its box is its point.
//   solids    sl of 2 points: a segment; of 3 or 4: the filled triangle or
//             quadrilateral of its corners in order.
//
// The views here read from the store and keep pointers into it (a text's
// string): they are valid while the entity is. Nothing here fails or throws;
// values that are not finite leave a box as it was.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include "CadExchange.h"

struct TCadPoint {
  double x = 0, y = 0;
  friend bool operator==(const TCadPoint&, const TCadPoint&) = default;
};

// An axis-parallel box. A new box is empty: it holds no point.
struct TCadBox {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();

  bool Empty() const { return !(minX <= maxX && minY <= maxY); }
  double Width() const { return Empty() ? 0 : maxX - minX; }
  double Height() const { return Empty() ? 0 : maxY - minY; }
  // Grows to hold p; a point with a coordinate that is not finite is left out.
  void Add(TCadPoint p);
  void Add(const TCadBox& other);
  friend bool operator==(const TCadBox&, const TCadBox&) = default;
};

// An elliptic arc in the form arcs and circular solids share: the point at
// angle t (degrees) is centre + Rotate(tilt) * (radius cos t, radius ratio
// sin t); the arc runs from startAngle through sweep degrees (counter-
// clockwise in that frame; 0 < sweep <= 360, 360 the whole ellipse).
struct TCadEllipseArc {
  TCadPoint centre;
  double radius = 0;  // first semi-axis, along the tilt
  double ratio = 1;   // second semi-axis over the first
  double tilt = 0;    // degrees
  double startAngle = 0;
  double sweep = 360;

  bool Whole() const { return sweep >= 360; }
  TCadPoint At(double angle) const;
  TCadPoint Start() const { return At(startAngle); }
  TCadPoint End() const { return At(startAngle + sweep); }
  // The same arc at another first semi-axis (a ring's inner edge).
  TCadEllipseArc Scaled(double newRadius) const;
};

struct TCadLineGeometry {
  TCadPoint start, end;
  int32_t curve = 0;  // curve number: consecutive lines with the same number > 0 form one polyline
};

struct TCadCircleGeometry {
  TCadPoint centre;
  double radius = 0;
};

struct TCadArcGeometry {
  TCadPoint centre;
  double radius = 0;      // cr
  double startAngle = 0;  // sa, degrees
  double endAngle = 0;    // ea, degrees
  double ratio = 1;       // he
  double tilt = 0;        // ka, degrees
  // The arc with its sweep worked out.
  TCadEllipseArc Arc() const;
};

struct TCadTextGeometry {
  TCadPoint base;       // x1, y1
  TCadPoint direction;  // x2, y2: a vector along the baseline
  double width = 0;     // mw: a full-width character
  double height = 0;    // mh
  double spacing = 0;   // md: between characters
  std::u16string_view string;
  int32_t kind = 0;   // no: 0 "ch", 1 "cv", 2 "cs", ... 9 "c2"
  int32_t style = 0;  // cn: 0 free, 1..10 a numbered style
  int32_t code = 0;   // cc: the text code 0..8
  std::u16string_view font;

  // The direction in degrees; 0 when the direction is (0, 0).
  double Angle() const;
  // The baseline's length: the characters' widths (half-width ones half)
  // and the spacing between them. Of another string when given.
  double Length() const { return LengthOf(string); }
  double LengthOf(std::u16string_view s) const;
  // The corners of the text's box, counter-clockwise from the base point:
  // base, end of the baseline, its top, above the base. All four are the
  // base point when the direction is (0, 0).
  void Corners(TCadPoint (&corners)[4]) const { CornersOf(string, corners); }
  void CornersOf(std::u16string_view s, TCadPoint (&corners)[4]) const;
};

struct TCadPointGeometry {
  TCadPoint at;
};

struct TCadMarkGeometry {
  TCadPoint at;
  double scale = 1;  // bai
  double angle = 0;  // ang, degrees
  int32_t code = 0;  // cod
};

struct TCadDimGeometry {
  TCadLineGeometry line;
  TCadTextGeometry text;
  // The stored text is blanks only: the host shows the line's length
  // (ShownText) in its place.
  bool showsLength = false;
  // The text as the host shows it: the stored one, or the length.
  std::u16string ShownText() const;
};

struct TCadBlockGeometry {
  TCadPoint at;
  std::u16string_view name;
};

// A solid of 2, 3 or 4 corners (kinds 9, 10, 11), as stored.
struct TCadSolidGeometry {
  int32_t corners = 0;
  TCadPoint corner[4];
  int32_t rgb = 0;  // the solid's own colour (Color), used where its colour code is 10
};

// A circular solid (kinds 12, 13) or a ring solid (kinds 14, 15).
struct TCadCircularSolidGeometry {
  TCadPoint centre;
  double radius = 0;       // cr
  double ratio = 1;        // he
  double tilt = 0;         // ka, degrees
  double startAngle = 0;   // sa, degrees
  double sweep = 0;        // da, degrees
  bool ring = false;       // kinds 14, 15
  double innerRadius = 0;  // ri of a ring; 0 for the others
  int32_t fillCode = 0;    // fl of kinds 12, 13; 0 for rings
  int32_t rgb = 0;         // Color
  // The outer arc with its sweep worked out.
  TCadEllipseArc Arc() const;
};

// The geometry of one entity, by kind; monostate for a position outside the
// index or a kind the store does not have.
using TCadGeometry = std::variant<std::monostate, TCadLineGeometry, TCadCircleGeometry, TCadArcGeometry,
                                  TCadTextGeometry, TCadPointGeometry, TCadMarkGeometry, TCadDimGeometry,
                                  TCadBlockGeometry, TCadSolidGeometry, TCadCircularSolidGeometry>;

// ---- reading a record's geometry

TCadLineGeometry Geometry(const TCadEntLine& e);
TCadCircleGeometry Geometry(const TCadEntCircle& e);
TCadArcGeometry Geometry(const TCadEntArc& e);
TCadTextGeometry Geometry(const TCadEntText& e);
TCadPointGeometry Geometry(const TCadEntPnt& e);
TCadMarkGeometry Geometry(const TCadEntMark& e);
TCadDimGeometry Geometry(const TCadEntDim& e);
TCadBlockGeometry Geometry(const TCadEntBlk& e);
TCadSolidGeometry Geometry(const TCadEntSld2& e);
TCadSolidGeometry Geometry(const TCadEntSld3& e);
TCadSolidGeometry Geometry(const TCadEntSld4& e);
TCadCircularSolidGeometry Geometry(const TCadEntSldC& e);
TCadCircularSolidGeometry Geometry(const TCadEntSldD& e);

// The entity at index position pos.
TCadGeometry GeometryAt(const TCadData& store, int32_t pos);

// ---- boxes

// The sweep of an arc from start to end angle, counter-clockwise: in (0,
// 360], a whole turn when the two are equal (or a multiple of 360 apart).
double ArcSweep(double startAngle, double endAngle);

// What an entity covers. Arcs and circular solids exactly: the extreme
// points of the elliptic arc within its sweep, its ends, and for a sector
// that is not whole its centre, for a ring its inner arc. Texts by their
// box (a dimension: its line and its text's box, of the text it shows).
// Points, marks and block references: their point. A circle of negative
// radius covers what one of the opposite radius would.
TCadBox Bounds(const TCadEllipseArc& arc);
TCadBox Bounds(const TCadGeometry& geometry);
TCadBox Bounds(const TCadLineGeometry& g);
TCadBox Bounds(const TCadCircleGeometry& g);
TCadBox Bounds(const TCadArcGeometry& g);
TCadBox Bounds(const TCadTextGeometry& g);
TCadBox Bounds(const TCadDimGeometry& g);
TCadBox Bounds(const TCadSolidGeometry& g);
TCadBox Bounds(const TCadCircularSolidGeometry& g);

// The box of the entity at index position pos (empty outside the index).
TCadBox EntityBounds(const TCadData& store, int32_t pos);

// Which entities the box of a selection holds.
enum class TCadBoundsOf {
  Everything,  // every entity, also those a walk leaves out (block references too)
  Written,     // only those a walk writes back (TCadData::WhyUnwritable gives None)
};

// The box of every entity of the store (of those written back, on request);
// empty for a store without them.
TCadBox SelectionBounds(const TCadData& store, TCadBoundsOf which = TCadBoundsOf::Everything);
