// Layout rules shared by the widget backends: creation order, inherited font
// height and inherited colour. Pure functions over the form's table; a
// component naming a missing parent is skipped, never an error.
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace ui {

const ComponentDesc* FindDesc(const FormDesc& desc, std::u16string_view name) {
  for (const ComponentDesc& c : desc.components) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

namespace {

void AppendChildren(const FormDesc& desc, std::u16string_view parent, std::vector<const ComponentDesc*>& out,
                    int depth) {
  // A table whose parents form a cycle never reaches the form; the depth
  // bound only guards against a malformed table recursing for ever.
  if (depth > static_cast<int>(desc.components.size())) return;
  std::vector<const ComponentDesc*> children;
  for (const ComponentDesc& c : desc.components) {
    if (c.parent == parent && c.name != parent) children.push_back(&c);
  }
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

std::vector<const ComponentDesc*> CreationOrder(const FormDesc& desc) {
  std::vector<const ComponentDesc*> out;
  out.reserve(desc.components.size());
  AppendChildren(desc, u"", out, 0);
  return out;
}

int EffectiveFontHeight(const FormDesc& desc, const ComponentDesc& component) {
  const ComponentDesc* c = &component;
  for (std::size_t guard = 0; c && guard <= desc.components.size(); ++guard) {
    if (c->fontHeight > 0) return c->fontHeight;
    c = c->parent.empty() ? nullptr : FindDesc(desc, c->parent);
  }
  return desc.fontHeight;
}

uint32_t EffectiveColour(const FormDesc& desc, const ComponentDesc& component) {
  if (component.kind == Kind::Button || component.kind == Kind::ComboBox) return component.colour;
  const ComponentDesc* c = &component;
  for (std::size_t guard = 0; c && guard <= desc.components.size(); ++guard) {
    if (c->colour != kDefaultColour) return c->colour;
    c = c->parent.empty() ? nullptr : FindDesc(desc, c->parent);
  }
  return desc.colour;
}

}  // namespace ui
