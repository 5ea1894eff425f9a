// The drawing data store TCadData and its records.
//
// The store holds what the host CAD hands over in the temp file (drawing
// settings, the host's current attributes, every selected entity in one list
// per kind plus an index in file order) and what the program writes back (the
// output buffer with its attribute cache). Its implementation is split by
// role: CadStore.cpp (creation, reset, index), CadReader.cpp
// (OpenTempFile), CadWriter.cpp (output buffer, attribute records, saving),
// CadEmitters.cpp (entity records), CadAppenders.cpp (adding entities) and
// CadReemit.cpp (re-emitting every entity). Beside it: the code space
// (CodeTables.h), the walk in the host's order that every re-emission shares
// (CadWalk.h), the entities as a tool visits them (CadEntities.h), what
// their numbers mean (CadGeometry.h) and moving them (CadTransform.h).
//
// Nothing here throws on bad data: text that is not a number reads as 0,
// out-of-range values are replaced by fixed ones, and a failed save leaves
// the file in place as it was. What the emitters cannot write is not lost
// silently: each emitter says whether it wrote its entity, and
// WhyUnwritable / UnwritableEntities tell a caller beforehand which entities
// a walk would leave out, and why.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The public headers of this folder include each other by file name, which
// finds them both here and where the package installs them (cadexchange/).
#include "CodeTables.h"
#include "exchange/CadList.h"
#include "exchange/OutBuf.h"
#include "platform/FileIdentity.h"

// The file the host CAD writes the selection into, in the tool's folder.
inline constexpr std::u16string_view kSelectionFileName = u"JWC_TEMP.TXT";

// Common attributes of every entity.
struct TCadEntAttr {
  int32_t IPNo = 0;  // index-point number the host attached (0 = none)
  int32_t LGrp = 0;  // layer group 0..15
  int32_t Lay = 0;   // layer 0..15 within the group
  int32_t Col = 0;   // colour code (line, text or point colour by kind; 10 on solids: own RGB)
  int32_t Ltp = 0;   // line-type code
  int32_t Wid = 0;   // line width
  int32_t Attr = 0;  // attribute bits 1, 2, 4, 8, 16 ("z1".."z5")
};

struct TCadEntLine {
  TCadEntAttr att;
  int32_t CrvNo = 0;  // lines with the same number > 0 form one polyline
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TCadEntCircle {
  TCadEntAttr att;
  double cx = 0, cy = 0, cr = 0;
};

struct TCadEntArc {
  TCadEntAttr att;
  double cx = 0, cy = 0, cr = 0, sa = 0, ea = 0, he = 0, ka = 0;
};

struct TCadEntText {
  TCadEntAttr att;
  int32_t no = 0;  // record kind 0..9: "ch" "cv" "cs" "cr" "co" "cp" "ct" "ck" "cz" "c2"
  int32_t cc = 0;  // text code 0..8
  int32_t cn = 0;  // text style: 0 free, 1..10 numbered
  double mw = 0, mh = 0, md = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::u16string fo;  // font name
  std::u16string st;  // the text
};

struct TCadEntPnt {
  TCadEntAttr att;
  double px = 0, py = 0;
};

struct TCadEntMark {
  TCadEntAttr att;
  double px = 0, py = 0, bai = 0, ang = 0;
  int32_t cod = 0;
};

struct TCadEntDim {
  TCadEntAttr att;
  TCadEntLine lin;  // the dimension line (CrvNo 0)
  TCadEntText txt;  // the dimension text (no 2)
};

struct TCadEntBlk {
  TCadEntAttr att;
  double px = 0, py = 0;
  std::u16string nam;
};

struct TCadEntSld2 {
  TCadEntAttr att;
  int32_t Color = 0;  // packed RGB, used when att.Col is 10
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TCadEntSld3 {
  TCadEntAttr att;
  int32_t Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

struct TCadEntSld4 {
  TCadEntAttr att;
  int32_t Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

struct TCadEntSldC {
  TCadEntAttr att;
  int32_t Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
  int32_t fl = 0;
};

struct TCadEntSldD {
  TCadEntAttr att;
  int32_t Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
  double ri = 0;  // inner radius
};

struct TCadPLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TCadIndPoint {
  bool flg = false;
  double x = 0, y = 0;
  int32_t sta = 0;  // suffix: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

struct TCadMojisyu {
  double MjsW = 0, MjsH = 0, MjsD = 0;
  int32_t MjsC = 0;
};

struct TCadEntNo {
  int32_t yn = 0;  // entity kind 1..15
  int32_t no = 0;  // 0-based position in that kind's list
};

// Entity kinds (TCadEntNo::yn).
enum TCadKind : int32_t {
  kKindLine = 1,
  kKindCircle = 2,
  kKindArc = 3,
  kKindText = 4,
  kKindPoint = 5,
  kKindMark = 6,
  kKindDim = 7,
  kKindBlock = 8,
  kKindSolid2 = 9,
  kKindSolid3 = 10,
  kKindSolid4 = 11,
  kKindSolidC = 12,
  kKindSolidD = 13,
  kKindSolidO = 14,
  kKindSolidG = 15,
};

// Why an entity is not written back. The emitters leave out what the host
// could not read back as the same entity; the walks also leave out block
// references, which are read but have no emitter.
enum class TCadDrop : int32_t {
  None = 0,        // written
  NoLength,        // a line, two-point solid or dimension line whose ends coincide
  NoRadius,        // a circle, arc or circular solid of radius 0 or less
  NoRatio,         // an arc or circular solid whose ratio (he) is 0
  NoDirection,     // a text or dimension text whose direction (x2, y2) is (0, 0)
  NoText,          // a text of blanks only
  NoArea,          // a solid whose corners coincide or fold onto a diagonal
  FillCode,        // a circular solid or sector with a fill code the host does not take
  InnerRadius,     // a ring whose inner radius is not between 0 and its radius
  BlockReference,  // a block reference: read, never written
  UnknownKind,     // an index entry of no kind the store has
};

// An entity a walk leaves out: its place in the entity index, its kind, why.
struct TCadDropped {
  int32_t pos = 0;
  int32_t kind = 0;
  TCadDrop why = TCadDrop::None;
};

// A walk's stop test, asked every 100 entities: true ends the walk.
using TCadStopTest = std::function<bool()>;
// The Escape key is down (MyFunc.h): the bulk re-emission's stop test unless
// the caller gives another.
bool EscPressed();

// What OpenTempFile met, for callers that tell the user why.
struct TempFileReport {
  std::error_code error;     // the system's reason when the file could not be read
  bool outOfMemory = false;  // memory ran out while reading; the store was reset
  bool cutAtNul = false;     // a NUL ended the text early: only what stood before it was read
  bool anyLine = false;      // the file held at least one line
  // The file was UTF-16: it is written back in the ANSI code page, unless a
  // text holds a character that code page lacks (SaveTempFile, Utf8Instead).
  bool utf16 = false;
  std::u16string firstLine;  // the file's first line, at most kFirstLineKept code units
  static constexpr std::size_t kFirstLineKept = 64;
  // The file as it was opened (with a hash of its bytes when hashBytes was
  // set before the reading), and what another program changed while it was
  // read (FileChange flags; a changed file is no selection to write back).
  bool hashBytes = false;
  FileFingerprint file;
  unsigned changed = kFileUnchanged;
};

class TCadData {
 public:
  TCadData();           // Create: builds the store and runs DataInit
  virtual ~TCadData();  // Destroy: runs DataFree
  TCadData(const TCadData&) = delete;
  TCadData& operator=(const TCadData&) = delete;

  // ---- store (CadStore.cpp)
  void DataInit();
  void DataFree();
  void CopyEntAttr(TCadEntAttr& a1, const TCadEntAttr& a2);

  // ---- reader (CadReader.cpp)
  // Reads the temp file into the store (appending); false when it could not be
  // read. report, when given, tells what the reading met.
  bool OpenTempFile(std::u16string_view fn, TempFileReport* report = nullptr);

  // ---- output buffer, attribute records, saving (CadWriter.cpp)
  void SendMem(std::u16string_view s);
  void StopOutput();
  void S_Init();
  // Writes the buffer ("hq" when empty); true only when the whole file was written.
  bool SaveTempFile(std::u16string_view fn);
  void S_Comment(std::u16string_view s);
  void S_Area();
  void S_LGrp(int32_t lgrp);
  void S_Lay(int32_t lay);
  void S_Col(int32_t col, int32_t mode);
  void S_Ltp(int32_t ltp, int32_t mode);
  void S_Wid(int32_t wid);
  void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  void S_Mbs(int32_t mbs);
  void S_Font(std::u16string_view fnt);
  void S_PCol(int32_t col, int32_t mode);
  void S_SCol(int32_t col);
  void S_SColRGB(int32_t r, int32_t g, int32_t b);
  void S_Attr(int32_t att);
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5);

  // ---- entity emitters (CadEmitters.cpp)
  // Each returns whether it wrote its entity. One that does not writes
  // nothing, and takes back the z records of an S_Attr call made directly
  // before it, which would otherwise qualify the next entity.
  bool S_Line(double x1, double y1, double x2, double y2);
  void S_PLineStart();
  void S_PLineEnd();
  void S_PLineSet(double px1, double py1, double px2, double py2);
  void S_PLine();
  void S_PLineReset();
  bool S_Ten(double x, double y);
  bool S_Mark(double x, double y, double bai, double ang, int32_t cod);
  bool S_Circle(double x, double y, double r);
  bool S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  bool S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
  bool S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
             std::u16string_view m);
  bool S_Solid2(double x1, double y1, double x2, double y2);
  bool S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  bool S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  bool S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
  bool S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
  bool S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  bool S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // Why the entity at index position pos would not be written (None: it
  // would), by the emitters' own tests; UnknownKind for a position outside
  // the index. The walks (the conversion pass, S_EntAll, S_EntAllp) leave
  // out exactly these entities and write no attribute bits for them.
  TCadDrop WhyUnwritable(int32_t pos) const;
  TCadDrop WhyUnwritable(const TCadEntNo& entry) const;
  // Every entity a walk would leave out, in index order (block references
  // included).
  std::vector<TCadDropped> UnwritableEntities() const;

  // ---- attribute setters and entity appenders (CadAppenders.cpp)
  void A_LGrp(int32_t lgrp);
  void A_Lay(int32_t lay);
  void A_Col(int32_t col, int32_t mode);
  void A_Ltp(int32_t ltp, int32_t mode);
  void A_Wid(int32_t wid);
  void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  void A_Mbs(int32_t mbs);
  void A_Font(std::u16string_view fnt);
  void A_PCol(int32_t col, int32_t mode);
  void A_SCol(int32_t col);
  void A_SColRGB(int32_t r, int32_t g, int32_t b);
  void A_Attr(int32_t att);

  // Each appender returns whether it added its entity; one that refuses
  // degenerate geometry (by the emitters' rules) leaves the store unchanged.

  bool A_Line(double ax1, double ay1, double ax2, double ay2);
  bool A_Line(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2);
  bool A_Ten(double ax, double ay);
  bool A_Ten(const TCadEntAttr& at, double ax, double ay);
  bool A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
  bool A_Mark(const TCadEntAttr& at, double ax, double ay, double abai, double aang, int32_t acod);
  bool A_Circle(double ax, double ay, double ar);
  bool A_Circle(const TCadEntAttr& at, double ax, double ay, double ar);
  bool A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  bool A_Arc(const TCadEntAttr& at, double ax, double ay, double ar, double asa, double aea, double ah,
             double aka);
  bool A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am);
  bool A_Text(const TCadEntAttr& at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
              std::u16string_view am);
  bool A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
             std::u16string_view m);
  bool A_Dim(const TCadEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
             double tx2, double ty2, std::u16string_view m);
  bool A_Solid2(double ax1, double ay1, double ax2, double ay2);
  bool A_Solid2(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2);
  bool A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  bool A_Solid3(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                double ay3);
  bool A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                double ay4);
  bool A_Solid4(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                double ax4, double ay4);
  bool A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod);
  bool A_SolidC(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, int32_t acod);
  bool A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod);
  bool A_SolidD(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, int32_t acod);
  bool A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
  bool A_SolidO(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, double ari);
  bool A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
  bool A_SolidG(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, double ari);

  // ---- bulk re-emission (CadReemit.cpp)
  // dropped, when given, receives the entities left out (UnwritableEntities
  // of those walked before any stop). stop is asked every 100 entities (and
  // every 100 curves of S_EntAllp's curve phase); a stop empties the output.
  // A command-line tool passes its interrupt test (cadtool::StopRequested).
  void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                int32_t a8, std::vector<TCadDropped>* dropped = nullptr,
                const TCadStopTest& stop = EscPressed);
  void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                 int32_t a8, std::vector<TCadDropped>* dropped = nullptr,
                 const TCadStopTest& stop = EscPressed);

  // After SaveTempFile: the first line that the ANSI code page cannot hold,
  // when output meant for it had to be written in UTF-8 (with the mark)
  // instead; empty when the file is in the encoding the input was read in.
  std::u16string Utf8Instead;

  // ---- settings the host sends with the data
  bool MojiCode = false;  // the temp file was read as UTF-8 (and is written back so)
  bool MojiBom = true;    // with MojiCode: it began with the byte-order mark, and so will the output
  double Jikukaku = 0;
  std::u16string ZumenFile;
  std::array<double, 16> LGrpScale{};
  double ZumenXsize = 0, ZumenYsize = 0;
  std::array<TCadMojisyu, 11> Mojisyu{};  // text styles 1..10 (0 unused)
  std::array<int32_t, 357> RGB{};         // entries 1..356 (0 unused); kept by DataInit
  bool Zusun = false;
  double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;

  // ---- the host's current attributes
  int32_t CurLGrp = 0, CurLay = 0, CurCol = 0, CurLtp = 0, CurWid = 0, CurMjs = 0;
  double CurMjsW = 0, CurMjsH = 0, CurMjsD = 0;
  int32_t CurMjsC = 0;
  std::u16string CurFont;

  // ---- index points and widths
  std::array<TCadIndPoint, 100> IPoints{};  // 1..99 used
  int32_t IPointN = 0;
  bool WidF = false;  // the host sent a width; only then are widths written

  // ---- layer tables (kept, never read back)
  std::array<int32_t, 16> LGrpStat{};
  std::array<std::u16string, 16> LGrpName;
  std::array<int32_t, 256> LayStat{};
  std::array<std::u16string, 256> LayName;

  // ---- entity index and lists, whose blocks come from the store's slabs;
  // each list is a range over the elements its count counts
 private:
  TCadSlabs slabs_;  // before the lists, which it outlives

 public:
  int32_t EntN = 0;
  TCadList<TCadEntNo> EntNo{slabs_, EntN};
  int32_t EntLineN = 0, EntCircN = 0, EntArcN = 0, EntTextN = 0, EntPntN = 0, EntMarkN = 0, EntDimN = 0,
          EntBlkN = 0, EntSld2N = 0, EntSld3N = 0, EntSld4N = 0, EntSldCN = 0, EntSldEN = 0, EntSldON = 0,
          EntSldGN = 0;
  TCadList<TCadEntLine> EntLine{slabs_, EntLineN};
  TCadList<TCadEntCircle> EntCirc{slabs_, EntCircN};
  TCadList<TCadEntArc> EntArc{slabs_, EntArcN};
  TCadList<TCadEntText> EntText{slabs_, EntTextN};
  TCadList<TCadEntPnt> EntPnt{slabs_, EntPntN};
  TCadList<TCadEntMark> EntMark{slabs_, EntMarkN};
  TCadList<TCadEntDim> EntDim{slabs_, EntDimN};
  TCadList<TCadEntBlk> EntBlk{slabs_, EntBlkN};
  TCadList<TCadEntSld2> EntSld2{slabs_, EntSld2N};
  TCadList<TCadEntSld3> EntSld3{slabs_, EntSld3N};
  TCadList<TCadEntSld4> EntSld4{slabs_, EntSld4N};
  TCadList<TCadEntSldC> EntSldC{slabs_, EntSldCN};
  TCadList<TCadEntSldC> EntSldE{slabs_, EntSldEN};  // kind 13 keeps TCadEntSldC records
  TCadList<TCadEntSldD> EntSldO{slabs_, EntSldON};
  TCadList<TCadEntSldD> EntSldG{slabs_, EntSldGN};

  TCadEntLine EntSunLine;  // the pending dimension line while reading

  // ---- output
  int32_t t_MemN = 0;
  TOutBuf t_Mem;
  int32_t t_PLineN = 0;
  std::vector<TCadPLine> t_PLine;

  // RGB of the colour / solid colour last set through the appenders' setters.
  int32_t aCol = 0, aSCol = 0;

  // The code tables (CodeTables.h) with the host's current colour and line
  // type for position 0 and below.
  int32_t ColIndexToCode(int32_t index) const { return ::ColIndexToCode(index, CurCol); }
  int32_t LtpIndexToCode(int32_t index) const { return ::LtpIndexToCode(index, CurLtp); }
  static int32_t ColCodeToRGB(int32_t code) { return ::ColCodeToRGB(code); }

 private:
  friend struct TCadDataTestAccess;
  friend class TempRecordReader;  // the reader's per-record functions (CadReader.cpp)

  void AddEntNo(int32_t kind, int32_t no);
  void GetCurAttr(TCadEntAttr& a) const;

  // writer: appends a record the writer built of printable ASCII alone
  // (keywords and number forms), stored without a check
  void SendAscii(std::string_view s);
  // An emitter that writes nothing takes back the z records of the S_Attr
  // call just before it (the lines attrFrom_ up to attrTo_).
  bool Refuse();
  int32_t attrFrom_ = -1, attrTo_ = -1;

 public:
  // ---- writer state (the reader's parse state while reading); public for
  // tests and the re-emission helpers, not for callers. S_Init gives the
  // cached values and flags their defaults; the constructor runs it.
  bool w_FlgLGrp = false, w_FlgLay = false, w_FlgCol = false, w_FlgLtp = false, w_FlgWid = false,
       w_FlgMjs = false, w_FlgMbs = false, w_FlgFont = false, w_FlgPCol = false, w_FlgSCol = false;
  int32_t w_IPNo = 0, w_LGrp = 0, w_Lay = 0, w_Col = 0, w_Ltp = 0, w_Wid = 0, w_Mjs = 0;
  double w_MjsW = 0, w_MjsH = 0, w_MjsD = 0;
  int32_t w_MjsC = 0;
  int32_t w_Mbs = 0;
  std::u16string w_Font;
  int32_t w_Attr = 0;
  int32_t w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;
  int32_t w_PtCol = 0;
  int32_t w_SlCol = 0;
};
