// Moving every entity of a store through a map of the plane: a move, a
// rotation, a uniform scale, a mirror, or any mix of them.
//
// Every point of every kind goes through the tool's function: the ends of
// lines, centres, a text's base point, a solid's corners, a dimension's line
// and the base of its text, points, marks and the insertion points of block
// references. What is not a point follows the map's linear part, which is
// measured once (the images of two long steps along the axes from the
// origin), so the function must be affine, as all of the maps above are:
//
//   a rotation   turns a text's direction (x2, y2), the tilt of arcs and
//                circular solids (ka) and a mark's angle (ang);
//   a scale      multiplies radii (cr, ri), a text's sizes (mw, mh, md) and
//                a mark's scale (bai); a text of a numbered style (cn 1 to
//                10) becomes one of the free style 0 with its style's sizes
//                scaled, as a numbered style's sizes are the drawing's;
//   a mirror     turns arcs and circular solids the other way round (their
//                angles change sides) and mirrors a mark's angle.
//
// A rotation by a whole number of degrees and a scale of 1 are taken
// exactly, so that a move changes the points and nothing else, and a
// rotation by 90 degrees turns directions exactly.
//
// What a kind cannot follow is refused, and then nothing at all changes:
// under a mirror, texts and dimensions (the host writes text only one way
// round); under an uneven scale or a shear, every kind with a radius, an
// angle or a text (a circle would become an ellipse), so only lines, points,
// solids of corners and block references follow it. A map whose values are
// not finite, or that folds the plane onto a line, is refused whatever the
// store holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "CadExchange.h"
#include "CadGeometry.h"
#include "platform/Language.h"

// Why Transform changed nothing.
enum class TCadTransformRefusal : int32_t {
  None = 0,     // done
  NotFinite,    // the map gives a value that is not a number, or an infinite one
  Flattens,     // the map folds the plane onto a line or a point
  MirrorsText,  // a mirror, and a text or a dimension's text cannot be mirrored
  UnevenScale,  // an uneven scale or a shear, which a circle, an arc, a circular solid,
                // a text, a dimension or a mark cannot follow
};

// What Transform did.
struct TCadTransformResult {
  TCadTransformRefusal refused = TCadTransformRefusal::None;
  int32_t pos = -1;   // the first entity that cannot follow (-1: the map itself is refused)
  int32_t kind = 0;   // its kind
  int32_t moved = 0;  // the entities moved: all of them, or none

  explicit operator bool() const { return refused == TCadTransformRefusal::None; }
};

// Moves every entity of store through fn (see above); the output buffer and
// the drawing's settings are left alone. Nothing throws.
TCadTransformResult Transform(TCadData& store, const std::function<TCadPoint(TCadPoint)>& fn);

// Why a transform was refused, as a short phrase: "a text cannot be
// mirrored", ...; "done" for None. UTF-8, in Japanese on request.
std::string_view TransformRefusalText(TCadTransformRefusal why, Language language = Language::English);
