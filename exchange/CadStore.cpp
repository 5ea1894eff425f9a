// TCadData's store role: creation, reset and release, the entity index and
// the attribute snapshot.
//
// Nothing here can fail: list growth only allocates.

#include <cstdint>

#include "exchange/CadExchange.h"

TCadData::TCadData() { DataInit(); }

TCadData::~TCadData() { DataFree(); }

void TCadData::DataInit() {
  // The current values are the writer's cache; the reader's parse state
  // besides them starts outside any curve or dimension.
  S_Init();
  w_IPNo = w_Attr = w_CrvNo = 0;
  w_CrvFl = w_DimFl = false;

  MojiCode = Zusun = WidF = false;
  MojiBom = true;
  Jikukaku = AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
  ZumenFile.clear();
  CurFont.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0;
  ZumenYsize = 841.0;
  Mojisyu[0] = TCadMojisyu{};
  for (int32_t k = 1; k <= 10; ++k) Mojisyu[k] = TCadMojisyu{3.0, 3.0, 0.0, 2};
  // RGB is the host's palette; a reset of the drawing keeps it.

  CurLGrp = CurLay = CurWid = 0;
  CurCol = CurLtp = CurMjs = CurMjsC = 1;
  CurMjsW = CurMjsH = 2.0;
  CurMjsD = 0.0;

  LGrpStat.fill(0);
  for (auto& name : LGrpName) name.clear();
  LayStat.fill(0);
  for (auto& name : LayName) name.clear();
  IPoints.fill(TCadIndPoint{});
  IPointN = 0;

  EntSunLine = TCadEntLine{};
  EntSunLine.att.Col = 1;
  EntSunLine.att.Ltp = 1;
  EntSunLine.x2 = 1.0;

  DataFree();
  EntN = 0;
  EntLineN = EntCircN = EntArcN = EntTextN = EntPntN = EntMarkN = EntDimN = EntBlkN = 0;
  EntSld2N = EntSld3N = EntSld4N = EntSldCN = EntSldEN = EntSldON = EntSldGN = 0;
  t_MemN = 0;
  attrFrom_ = attrTo_ = -1;
  t_PLineN = 0;
  aCol = aSCol = 0;
}

void TCadData::DataFree() {
  // The fixed tables cannot give memory back; their names can.
  for (auto& name : LGrpName) std::u16string().swap(name);
  for (auto& name : LayName) std::u16string().swap(name);
  EntNo.Clear();
  EntLine.Clear();
  EntCirc.Clear();
  EntArc.Clear();
  EntText.Clear();
  EntPnt.Clear();
  EntMark.Clear();
  EntDim.Clear();
  EntBlk.Clear();
  EntSld2.Clear();
  EntSld3.Clear();
  EntSld4.Clear();
  EntSldC.Clear();
  EntSldE.Clear();
  EntSldO.Clear();
  EntSldG.Clear();
  slabs_.Release();
  t_Mem.Clear();
  std::vector<TCadPLine>().swap(t_PLine);
}

void TCadData::CopyEntAttr(TCadEntAttr& a1, const TCadEntAttr& a2) { a1 = a2; }

void TCadData::AddEntNo(int32_t kind, int32_t no) {
  TCadEntNo& entry = EntNo.Grow(EntN);
  entry.yn = kind;
  entry.no = no;
}

void TCadData::GetCurAttr(TCadEntAttr& a) const {
  a.IPNo = w_IPNo;
  a.LGrp = w_LGrp;
  a.Lay = w_Lay;
  a.Col = w_Col;
  a.Ltp = w_Ltp;
  a.Wid = w_Wid;
  a.Attr = w_Attr;
}
