// Encodings: a selection comes back in the encoding it was read in, unless
// the ANSI code page cannot hold a character of the output.
#include <cadexchange/CadExchange.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

static bool StartsWithUtf8Mark(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string head((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return head.rfind("\xEF\xBB\xBF", 0) == 0;
}

int main() {
  TCadData store;
  if (!store.OpenTempFile(u"JWC_TEMP.TXT")) return 1;  // no mark: the ANSI code page
  store.S_Init();
  store.SendMem(u"hd");
  store.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  store.SaveTempFile(u"ansi.txt");
  std::printf("MojiCode %d, UTF-8 mark: %d\n", store.MojiCode, StartsWithUtf8Mark("ansi.txt"));

  // A character code page 932 lacks (U+00E9): the whole file becomes UTF-8
  // with the mark rather than lose it to '?'.
  store.S_Text(0, 0, 0, 1, 0, u"caf\u00e9");
  store.SaveTempFile(u"fallback.txt");
  std::printf("after an e-acute, UTF-8 mark: %d\n", StartsWithUtf8Mark("fallback.txt"));
  return 0;
}
