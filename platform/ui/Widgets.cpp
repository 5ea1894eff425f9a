// Layout rules shared by the widget backends: creation order, inherited font
// height and inherited colour. Pure functions over the form's table; a
// component naming a missing parent is skipped, never an error.
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace ui {

const ComponentSpec* FindSpec(const FormSpec& spec, std::u16string_view name) {
  for (const ComponentSpec& c : spec.components) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

namespace {

void AppendChildren(const FormSpec& spec, std::u16string_view parent,
                    std::vector<const ComponentSpec*>& out, int depth) {
  // A table whose parents form a cycle never reaches the form; the depth
  // bound only guards against a malformed table recursing for ever.
  if (depth > static_cast<int>(spec.components.size())) return;
  std::vector<const ComponentSpec*> children;
  for (const ComponentSpec& c : spec.components) {
    if (c.parent == parent && c.name != parent) children.push_back(&c);
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const ComponentSpec* a, const ComponentSpec* b) {
                     if ((a->tabOrder < 0) != (b->tabOrder < 0)) return a->tabOrder >= 0;
                     return a->tabOrder < b->tabOrder;
                   });
  for (const ComponentSpec* c : children) {
    out.push_back(c);
    if (c->kind == Kind::Panel || c->kind == Kind::GroupBox) {
      AppendChildren(spec, c->name, out, depth + 1);
    }
  }
}

}  // namespace

std::vector<const ComponentSpec*> CreationOrder(const FormSpec& spec) {
  std::vector<const ComponentSpec*> out;
  out.reserve(spec.components.size());
  AppendChildren(spec, u"", out, 0);
  return out;
}

int EffectiveFontHeight(const FormSpec& spec, const ComponentSpec& component) {
  const ComponentSpec* c = &component;
  for (std::size_t guard = 0; c && guard <= spec.components.size(); ++guard) {
    if (c->fontHeight > 0) return c->fontHeight;
    c = c->parent.empty() ? nullptr : FindSpec(spec, c->parent);
  }
  return spec.fontHeight;
}

uint32_t EffectiveColor(const FormSpec& spec, const ComponentSpec& component) {
  if (component.kind == Kind::Button || component.kind == Kind::ComboBox) return component.color;
  const ComponentSpec* c = &component;
  for (std::size_t guard = 0; c && guard <= spec.components.size(); ++guard) {
    if (c->color != kDefaultColor) return c->color;
    c = c->parent.empty() ? nullptr : FindSpec(spec, c->parent);
  }
  return spec.color;
}

}  // namespace ui
