// The converted selection as an SVG picture: the batch program's preview
// (r318-batch --preview), the same scene the dialog draws (PreviewScene.h).
//
// The picture: white paper; its viewBox the selection's box (SceneBounds)
// with a margin, y running up as in the drawing (coordinates are written
// with y negated); one element per entity in the group "entities", in index
// order (a dimension is one <g> of its line, ticks and text); the same
// colours as the dialog, a colour close to white inside a grey halo (a <g>
// of a grey copy behind the entity, so that no viewer needs filters);
// stroke-dasharray from the line type's pitches at kPatternPixelsPerMm
// pixels per millimetre of the picture's nominal size; texts as <text>
// along their direction, font-size their height, stretched to their box's
// length (textLength); an entity that cannot be written back is a <g
// class="lost"> titled with the reason, its shape in kLostRgb and a crossed
// square around its first point. Numbers are written without the locale, in
// plain decimals to a thousandth of a nominal pixel.
//
// Nothing here fails but std::bad_alloc.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/SxfRules.h"
#include "exchange/CadExchange.h"
#include "platform/Language.h"

struct SvgPreviewOptions {
  // The picture's nominal size: its longer side in pixels. Stroke widths
  // and patterns are given for this size.
  int longerSide = 1200;
  // The language of the reasons a lost entity is titled with.
  Language language = Language::English;
};

// Appends the SVG document (UTF-8, no byte-order mark, LF line ends) to out.
void WriteSvgPreview(const TCadData& store, const SxfMapping& mapping, std::string& out,
                     const SvgPreviewOptions& options = {});
