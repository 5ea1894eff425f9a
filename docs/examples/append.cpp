// Adding entities to the store: setters give the attributes of what comes
// next, appenders store entities as the reader would, and the store writes
// them like read ones.
#include <cadexchange/CadExchange.h>
#include <cadexchange/ToolSupport.h>

#include <cstdio>

int main() {
  TCadData store;  // a fresh store: no file needed
  store.A_LGrp(1);
  store.A_Lay(3);
  store.A_Col(2, 0);
  store.A_Ltp(1, 0);
  store.A_Line(0, 0, 10, 0);
  store.A_Line(10, 0, 10, 10);
  store.A_Circle(5, 5, 0);  // no radius: refused, nothing stored
  store.A_Mjs(0, 2.5, 2.5, 0, 4, 0);
  store.A_Text(0, 0, 12, 1, 0, u"A-01");
  store.A_Dim(0, -5, 10, -5, 4, -4, 1, 0, u"");  // empty text: the line's length, "10"

  // The with-attribute form takes the seven common attributes as given.
  TCadEntAttr at;
  at.LGrp = 2;
  at.Lay = 0;
  at.Col = 6;
  at.Ltp = 1;
  store.A_Circle(at, 5, 5, 2);

  // Turn the first two lines into one polyline: lines of a curve share a CrvNo.
  store.EntLine[0].CrvNo = 1;
  store.EntLine[1].CrvNo = 1;

  std::printf("entities: %d (circles %d)\n", store.EntN, store.EntCircN);
  store.S_Init();  // appending used the writer's fields: start the writing afresh
  store.SendMem(u"hd");
  store.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);  // everything as stored, curves as "pl" ... "#"
  for (int32_t i = 0; i < store.t_MemN; ++i) {
    std::printf("%s\n", cadtool::ToUtf8(store.t_Mem.Line(i)).c_str());
  }
  return 0;
}
