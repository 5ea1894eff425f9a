// Layout rules shared by the widget backends: creation order, inherited font
// height and inherited colour, access keys, scaling to the screen's density
// and keeping a window on screen. Pure functions over the form's table and
// plain rectangles; a component naming a missing parent is skipped, never an
// error.
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ui {

// Linear search; when names repeat, the first entry in the table wins. Null means no such
// component, which ends the parent walks below.
const ComponentDesc* FindDesc(const FormDesc& desc, std::u16string_view name) {
  for (const ComponentDesc& c : desc.components) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

namespace {

// Appends the children of parent depth first, so a container comes before what it holds. Only
// panels and group boxes are descended into; a component whose parent is of another kind is left
// out.
void AppendChildren(const FormDesc& desc, std::u16string_view parent, std::vector<const ComponentDesc*>& out,
                    int depth) {
  // A table whose parents form a cycle never reaches the form; the depth
  // bound only guards against a malformed table recursing for ever.
  if (depth > static_cast<int>(desc.components.size())) return;
  std::vector<const ComponentDesc*> children;
  for (const ComponentDesc& c : desc.components) {
    if (c.parent == parent && c.name != parent) children.push_back(&c);
  }
  // Tab orders of 0 and up come first, ascending, and negative ones last; the stable sort keeps
  // table order for ties. Orders 2, -1, 0 become 0, 2, -1.
  std::stable_sort(children.begin(), children.end(), [](const ComponentDesc* a, const ComponentDesc* b) {
    if ((a->tabOrder < 0) != (b->tabOrder < 0)) return a->tabOrder >= 0;
    return a->tabOrder < b->tabOrder;
  });
  for (const ComponentDesc* c : children) {
    out.push_back(c);
    if (c->kind == Kind::Panel || c->kind == Kind::GroupBox) {
      AppendChildren(desc, c->name, out, depth + 1);
    }
  }
}

}  // namespace

// The empty parent name stands for the form itself, where the walk starts. The pointers refer into
// desc's own table, so they hold only while that table stays unchanged.
std::vector<const ComponentDesc*> CreationOrder(const FormDesc& desc) {
  std::vector<const ComponentDesc*> out;
  out.reserve(desc.components.size());
  AppendChildren(desc, u"", out, 0);
  return out;
}

// The nearest positive height wins, going from the component up through its parents; a missing
// parent ends the walk at the form's height. The guard stops the loop when parents form a cycle.
int EffectiveFontHeight(const FormDesc& desc, const ComponentDesc& component) {
  const ComponentDesc* c = &component;
  for (std::size_t guard = 0; c && guard <= desc.components.size(); ++guard) {
    if (c->fontHeight > 0) return c->fontHeight;
    c = c->parent.empty() ? nullptr : FindDesc(desc, c->parent);
  }
  return desc.fontHeight;
}

uint32_t EffectiveColour(const FormDesc& desc, const ComponentDesc& component) {
  // These two kinds do not inherit: their own colour is returned even when it is kDefaultColour.
  if (component.kind == Kind::Button || component.kind == Kind::ComboBox) return component.colour;
  const ComponentDesc* c = &component;
  for (std::size_t guard = 0; c && guard <= desc.components.size(); ++guard) {
    if (c->colour != kDefaultColour) return c->colour;
    c = c->parent.empty() ? nullptr : FindDesc(desc, c->parent);
  }
  return desc.colour;
}

bool TakesFocus(const ComponentDesc& c) {
  return c.tabOrder >= 0 && (c.kind == Kind::Button || c.kind == Kind::ComboBox || c.kind == Kind::Picture);
}

namespace {

char16_t LowerAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// True at any nesting depth, since the walk compares each ancestor's parent name with the
// container.
bool Inside(const FormDesc& desc, const ComponentDesc& c, std::u16string_view container) {
  const ComponentDesc* p = &c;
  for (std::size_t guard = 0; p && guard <= desc.components.size(); ++guard) {
    if (p->parent == container) return true;
    p = p->parent.empty() ? nullptr : FindDesc(desc, p->parent);
  }
  return false;
}

}  // namespace

// The loop stops one short of the end, so a trailing '&' gives no key. "A&&B &Cut" skips the
// doubled pair and yields 'c'.
char16_t AccessKey(std::u16string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') return LowerAscii(caption[i + 1]);
    ++i;  // "&&": a literal '&'
  }
  return 0;
}

const ComponentDesc* AccessKeyTarget(const FormDesc& desc, char16_t key) {
  // AccessKey returns 0 for a caption without a key, so a key of 0 would otherwise match such
  // groups.
  if (key == 0) return nullptr;
  const std::vector<const ComponentDesc*> order = CreationOrder(desc);
  for (const ComponentDesc* group : order) {
    if (group->kind != Kind::GroupBox || AccessKey(group->caption) != LowerAscii(key)) continue;
    for (const ComponentDesc* c : order) {
      if (TakesFocus(*c) && Inside(desc, *c, group->name)) return c;
    }
    // The first group with this key decides: if nothing in it takes focus, later groups with the
    // same key are not tried.
    return nullptr;
  }
  return nullptr;
}

int ScaleForDpi(int value, int dpi) {
  if (dpi <= 0 || dpi == kTableDpi) return value;
  const int64_t product = static_cast<int64_t>(value) * dpi;
  const int64_t half = kTableDpi / 2;
  // Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3; negatives are negated
  // first because integer division truncates towards zero.
  const int64_t scaled = product >= 0 ? (product + half) / kTableDpi : -((-product + half) / kTableDpi);
  return static_cast<int>(
      std::clamp<int64_t>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Scales the edges and takes the size from their difference, so rectangles that touch still touch
// after rounding. At one and a half times the table's density, left 1 and width 1 give edges 2 and
// 3, width 1, where scaling the width alone would give 2.
Rect ScaleRect(const Rect& rect, int dpi) {
  const int left = ScaleForDpi(rect.left, dpi);
  const int top = ScaleForDpi(rect.top, dpi);
  return Rect{left, top, ScaleForDpi(rect.Right(), dpi) - left, ScaleForDpi(rect.Bottom(), dpi) - top};
}

Rect Followed(Rect r, Follow follow, int dw, int dh) {
  switch (follow) {
    case Follow::None: return r;
    case Follow::Size:
      r.width += dw;
      r.height += dh;
      break;
    case Follow::Bottom:
      r.top += dh;
      r.width += dw;
      break;
  }
  r.width = std::max(r.width, 0);
  r.height = std::max(r.height, 0);
  return r;
}

bool TitleBarReachable(const Rect& window, int captionHeight, int grip, std::span<const Rect> workAreas) {
  // A window narrower than the grip need only show its whole width. The caption must fit
  // vertically within a single work area; parts in two areas are not added up.
  const int need = std::min(grip, window.width);
  for (const Rect& area : workAreas) {
    if (window.top < area.top || window.top + captionHeight > area.Bottom()) continue;
    const int shown = std::min(window.Right(), area.Right()) - std::max(window.left, area.left);
    if (shown >= need && shown > 0) return true;
  }
  return false;
}

// Only the position changes, never the size. In an area from 0 to 100, a window at 80 of width 30
// moves to 70, and one of width 120 goes to 0.
Point MoveInto(const Rect& window, const Rect& area) {
  // Right or bottom first, then left or top: for a window larger than the
  // area the left or top edge wins.
  const int x = std::max(std::min(window.left, area.Right() - window.width), area.left);
  const int y = std::max(std::min(window.top, area.Bottom() - window.height), area.top);
  return Point{x, y};
}

}  // namespace ui
