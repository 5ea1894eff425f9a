// Visiting every entity in the host's order: a census per layer, with the
// host's names of its layers.
#include <cadexchange/CadEntities.h>
#include <cadexchange/CadExchange.h>
#include <cadexchange/ToolSupport.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>

int main() {
  TCadData store;
  if (!store.OpenTempFile(u"JWC_TEMP.TXT")) return 1;

  // (layer group, layer) -> kind name -> entities.
  std::map<std::pair<int32_t, int32_t>, std::map<std::string_view, int>> census;
  int curveLines = 0;
  ForEachEntity(store, [&](const TCadConstEntity& e) {
    ++census[{e.att->LGrp, e.att->Lay}][KindName(e.kind)];
    if (e.kind == kKindLine && store.EntLine[e.no].CrvNo > 0) ++curveLines;  // lines of a curve share a CrvNo
  });
  for (const auto& [layer, kinds] : census) {
    const auto [g, l] = layer;
    std::printf("layer %s-%s \"%s\":", LayerText(g).c_str(), LayerText(l).c_str(),
                cadtool::ToUtf8(LayerName(store, g, l)).c_str());
    for (const auto& [kind, n] : kinds) std::printf(" %s %d,", std::string(kind).c_str(), n);
    std::printf("\n");
  }
  std::printf("lines in curves: %d\n", curveLines);
  return 0;
}
