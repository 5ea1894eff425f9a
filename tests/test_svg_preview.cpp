// The SVG picture of the converted selection (conversion/SvgPreview.h) and
// r318-batch --preview: a well-formed document on every reader fixture with
// one element per entity and the lost ones marked, the colours after the
// mapping (an SXF current value in its standard colour), y running up,
// numbers without exponents, escaped texts, arcs in their direction; the
// batch program writes the picture and nothing else, and refuses what it
// refuses for a conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BatchFixture.h"
#include "StoreFixture.h"
#include "cli/BatchOptions.h"
#include "conversion/Census.h"
#include "conversion/Conversion.h"
#include "conversion/SvgPreview.h"
#include "tool/ToolText.h"

namespace {

// ---- a small XML reader: enough to say a document is well-formed and to
// look at its elements

struct Node {
  std::string name;
  std::map<std::string, std::string> attrs;
  // Each node owns its children, so a plain pointer from Find is valid as long as the root is
  // alive.
  std::vector<std::unique_ptr<Node>> children;
  std::string text;  // character data directly inside, entities decoded

  // Searches depth first, starting with the node itself, and returns the first match in document
  // order or null. The result is a pointer into the tree and owns nothing.
  const Node* Find(std::string_view attr, std::string_view value) const {
    const auto it = attrs.find(std::string(attr));
    if (it != attrs.end() && it->second == value) return this;
    for (const auto& c : children) {
      if (const Node* n = c->Find(attr, value)) return n;
    }
    return nullptr;
  }
  // An absent attribute and an empty one both give an empty string, so a check against "" passes
  // for either.
  std::string Attr(const std::string& a) const {
    const auto it = attrs.find(a);
    return it == attrs.end() ? std::string() : it->second;
  }
};

// A recursive descent reader with one cursor, i_, which each parsing step moves past what it has
// read. It takes the small subset of XML it needs: no comments, CDATA sections, numeric references
// or single-quoted values, which all end in an error. The document is held as a view and must
// outlive the reader; the nodes copy their strings and need neither.
class XmlReader {
 public:
  explicit XmlReader(std::string_view doc) : s_(doc) {}

  // The root element, or null with error() saying what is wrong.
  std::unique_ptr<Node> Parse() {
    // Comes first because the rest of the reader goes byte by byte and looks at ASCII characters
    // alone.
    if (!ValidUtf8()) return Fail("not UTF-8");
    if (s_.substr(0, 5) == "<?xml") {
      const std::size_t end = s_.find("?>");
      if (end == std::string_view::npos) return Fail("declaration not closed");
      i_ = end + 2;
    }
    Blanks();
    auto root = Element();
    if (!root) return nullptr;
    Blanks();
    // A second element or stray text after the root makes the document ill-formed, so the cursor
    // has to be at the very end.
    if (i_ != s_.size()) return Fail("content after the root");
    return root;
  }
  const std::string& error() const { return error_; }

 private:
  // Keeps the first message, which stands nearest to the cause, and returns null so that a caller
  // can fail and return in one statement. The position is the byte offset of the cursor.
  std::unique_ptr<Node> Fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at " + std::to_string(i_);
    return nullptr;
  }
  void Blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  static bool NameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':' || c == '.';
  }
  // Returns an empty string, with the cursor unmoved, where no name starts; the callers turn that
  // into their own error.
  std::string Name() {
    const std::size_t from = i_;
    while (i_ < s_.size() && NameChar(s_[i_])) ++i_;
    return std::string(s_.substr(from, i_ - from));
  }
  // Character data up to stop, with its references decoded; false for a
  // bare '&' or '<'.
  bool Chars(char stop, std::string& out) {
    while (i_ < s_.size() && s_[i_] != stop) {
      const char c = s_[i_];
      // A '<' ends character data when it is the stop character, but inside an attribute value,
      // where the stop is a quote, it is an error.
      if (c == '<' && stop != '<') return false;
      if (c == '<') break;
      if (c == '&') {
        // The five references XML predefines. The cursor jumps over the whole reference, so
        // "&amp;lt;" becomes the text "&lt;" and is not decoded a second time.
        static const std::pair<std::string_view, char> kRefs[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool known = false;
        for (const auto& [ref, ch] : kRefs) {
          if (s_.substr(i_, ref.size()) == ref) {
            out += ch;
            i_ += ref.size();
            known = true;
            break;
          }
        }
        if (!known) return false;
        continue;
      }
      // XML 1.0 allows no control characters below 0x20 but these three. Without the cast, the
      // bytes of a UTF-8 sequence would be negative where char is signed, and would be refused as
      // control characters.
      if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t') return false;
      out += c;
      ++i_;
    }
    // Also reached when the input ends before the stop character, so each caller checks i_ against
    // the size before it reads on.
    return true;
  }
  // Expects the cursor on '<' and leaves it just behind the element's last '>'. The first loop
  // reads attributes until the tag closes, the second reads text and children until the end tag.
  std::unique_ptr<Node> Element() {
    if (i_ >= s_.size() || s_[i_] != '<') return Fail("element expected");
    ++i_;
    auto node = std::make_unique<Node>();
    node->name = Name();
    if (node->name.empty()) return Fail("element without a name");
    for (;;) {
      Blanks();
      if (i_ >= s_.size()) return Fail("tag not closed");
      if (s_.substr(i_, 2) == "/>") {
        i_ += 2;
        return node;
      }
      if (s_[i_] == '>') {
        ++i_;
        break;
      }
      const std::string attr = Name();
      // Two characters are needed after the name, the equals sign and the quote; the size is
      // tested before either is read.
      if (attr.empty() || i_ + 1 >= s_.size() || s_[i_] != '=' || s_[i_ + 1] != '"')
        return Fail("bad attribute");
      i_ += 2;
      std::string value;
      if (!Chars('"', value) || i_ >= s_.size()) return Fail("bad attribute value");
      ++i_;
      // emplace does not replace an existing key, and its false result is how a repeated attribute
      // is found.
      if (!node->attrs.emplace(attr, value).second) return Fail("attribute twice: " + attr);
    }
    for (;;) {
      // Text on both sides of a child is appended to one string: a<b/>c leaves "ac" in text, and
      // the position of the child among it is not kept.
      if (!Chars('<', node->text)) return Fail("bad character data");
      if (i_ >= s_.size()) return Fail("element not closed: " + node->name);
      if (s_.substr(i_, 2) == "</") {
        i_ += 2;
        if (Name() != node->name) return Fail("end tag does not match " + node->name);
        Blanks();
        if (i_ >= s_.size() || s_[i_] != '>') return Fail("end tag not closed");
        ++i_;
        return node;
      }
      auto child = Element();
      // The inner call has already recorded the error, so the null is just handed up through the
      // recursion.
      if (!child) return nullptr;
      node->children.push_back(std::move(child));
    }
  }
  bool ValidUtf8() const {
    for (std::size_t k = 0; k < s_.size();) {
      const unsigned char c = static_cast<unsigned char>(s_[k]);
      // The top bits of the first byte give the length of the sequence: 0xC3 >> 5 is 6, so two
      // bytes, and 0xEF >> 4 is 14, so three. A continuation byte in first place matches no case
      // and gives 0, which is refused below.
      const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
      if (n == 0 || k + n > s_.size()) return false;
      for (int j = 1; j < n; ++j) {
        // Each following byte must have the form 10xxxxxx, so 0xA9 passes and an ASCII letter in
        // the middle of a sequence does not.
        if ((static_cast<unsigned char>(s_[k + j]) & 0xC0) != 0x80) return false;
      }
      k += static_cast<std::size_t>(n);
    }
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::string error_;
};

struct Picture {
  std::string svg;
  std::unique_ptr<Node> root;
  // Points into the tree owned by root. It stays valid when a Picture is returned or moved, since
  // the nodes themselves do not move.
  const Node* entities = nullptr;
};

// Writes the picture, parses it and looks up the group of entities. The checks here are not fatal,
// because ASSERT macros cannot be used in a function that returns a value, so root or entities may
// come back null and a caller that goes on to use them asserts first.
Picture Draw(const TCadData& store, const SxfMapping& mapping) {
  Picture p;
  WriteSvgPreview(store, mapping, p.svg);
  XmlReader reader(p.svg);
  p.root = reader.Parse();
  EXPECT_TRUE(p.root) << reader.error();
  if (p.root) {
    EXPECT_EQ(p.root->name, "svg");
    p.entities = p.root->Find("id", "entities");
    EXPECT_NE(p.entities, nullptr);
  }
  return p;
}

std::size_t CountLost(const Node& entities) {
  std::size_t n = 0;
  // Looks at direct children alone, one per entity, so parts within an entity's group do not add
  // to the number.
  for (const auto& c : entities.children) n += c->Attr("class") == "lost" ? 1 : 0;
  return n;
}

// Every attribute value of the entities, for the number checks.
void Values(const Node& n, std::vector<std::string>& out) {
  // Goes down through the groups as well, so the parts of an entity are checked like the entity
  // itself.
  for (const auto& [name, value] : n.attrs) out.push_back(value);
  for (const auto& c : n.children) Values(*c, out);
}

// ---- the picture

std::vector<std::filesystem::path> Selections() {
  std::vector<std::filesystem::path> files;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(R318_TEST_DATA) / "reader")) {
    // A directory iterator gives its files in no fixed order, which is why the test names the
    // current file with SCOPED_TRACE.
    files.push_back(e.path());
  }
  files.push_back(std::filesystem::path(R318_EXAMPLES) / "JWC_TEMP.TXT");
  return files;
}

TEST(SvgPreview, EveryFixtureGivesOneElementPerEntityAndMarksTheLostOnes) {
  for (const auto& file : Selections()) {
    SCOPED_TRACE(file.string());
    TCadData store;
    const SelectionState state = LoadSelection(store, file.u16string());
    ASSERT_TRUE(state == SelectionState::Read || state == SelectionState::Empty);
    const Picture p = Draw(store, ResetMapping());
    ASSERT_NE(p.entities, nullptr);
    // Picture and number of lost entities are taken before ConvertSelection works on the same
    // store, so both describe the selection as it was read.
    const std::size_t lost = store.UnwritableEntities().size();
    EXPECT_EQ(p.entities->children.size(), static_cast<std::size_t>(store.EntN));
    EXPECT_EQ(CountLost(*p.entities), lost);
    // What is not marked is what the host reads back after OK.
    ConvertSelection(store, ResetMapping(), nullptr, nullptr);
    // Ties the marks to the conversion itself: if 7 entities are drawn and 1 is marked, the output
    // has to hold 6.
    EXPECT_EQ(p.entities->children.size() - lost, static_cast<std::size_t>(CountOutputEntities(store)));
    const std::vector<std::string> view = {p.root->Attr("viewBox")};
    EXPECT_FALSE(view[0].empty());
  }
}

TEST(SvgPreview, EmptySelectionIsBlankPaper) {
  const Picture p = Draw(TCadData{}, ResetMapping());
  ASSERT_NE(p.entities, nullptr);
  EXPECT_TRUE(p.entities->children.empty());
  // With nothing to measure, the paper is a unit square with a margin of 0.02 on each side. As y
  // is negated, the square reaches from -1 to 0, so the box starts at -1.02 and is 1 + 2 * 0.02 =
  // 1.04 high.
  EXPECT_EQ(p.root->Attr("viewBox"), "-0.02 -1.02 1.04 1.04");
}

TEST(SvgPreview, SxfCurrentColourIsDrawnInItsStandardColour) {
  // The host's current colour is SXF yellow; the rows are left at "現在線色".
  const auto store = LoadStore({u"hq", u"lc105", u"lt35", u"lc102", u"lt32", u" 0 0 10 0"});
  const Picture p = Draw(*store, SxfMapping{});
  ASSERT_EQ(p.entities->children.size(), 1u);
  // Yellow on white paper: a grey halo behind the line, both in one group.
  const Node& group = *p.entities->children[0];
  ASSERT_EQ(group.name, "g");
  ASSERT_EQ(group.children.size(), 2u);
  EXPECT_EQ(group.children[0]->Attr("stroke"), "#909090");
  // The line itself was read with colour 102 and line type 32; the yellow is that of the current
  // colour 105, so the mapping was applied before drawing.
  EXPECT_EQ(group.children[1]->Attr("stroke"), "#ffff00");
  EXPECT_FALSE(group.children[1]->Attr("stroke-dasharray").empty());
  // Mapped to a normal colour, it is drawn in the palette's.
  SxfMapping mapping;
  // Entry 2 is the one that serves this line's colour 102 and line type 32, as the changed result
  // shows.
  mapping.cl[2] = 6;
  mapping.tp[2] = 1;
  const Picture q = Draw(*store, mapping);
  // The entity is now the line itself and no longer a group: blue needs no halo, and line type 1
  // has no dashes.
  EXPECT_EQ(q.entities->children[0]->Attr("stroke"), "#0000ff");
  EXPECT_EQ(q.entities->children[0]->Attr("stroke-dasharray"), "");
}

TEST(SvgPreview, YRunsUpAndNumbersHaveNoExponent) {
  const auto store = LoadStore({u"hq", u"lc2", u" 0 0 10 20", u" 0 0 1e+06 -3.2783543701953e-005",
                                u"ci 0 0 1 0 90 1 0", u"pt 1e-7 5"});
  const Picture p = Draw(*store, ResetMapping());
  // The children stand in the order of the input lines, so index 2 is the arc. Its end point (0,
  // 1) is written as 0,-1 and its sweep flag is 0, because the flip of y changes the sign of the
  // coordinates.
  ASSERT_EQ(p.entities->children.size(), 4u);
  const Node& line = *p.entities->children[0];
  EXPECT_EQ(line.Attr("y2"), "-20");
  EXPECT_EQ(line.Attr("x2"), "10");
  // A quarter arc counter-clockwise from (1, 0) to (0, 1): SVG's negative direction.
  EXPECT_EQ(p.entities->children[2]->Attr("d"), "M1,0A1,1 0 0,0 0,-1");
  std::vector<std::string> values;
  // Gathers all attribute values, words as well as numbers, which is why the test below looks for
  // an e behind a digit or a point and not for any e.
  Values(*p.entities, values);
  // An exponent is a digit followed by e or E.
  for (const std::string& v : values) {
    for (std::size_t i = 1; i < v.size(); ++i) {
      const bool digit = (v[i - 1] >= '0' && v[i - 1] <= '9') || v[i - 1] == '.';
      EXPECT_FALSE(digit && (v[i] == 'e' || v[i] == 'E')) << v;
    }
  }
}

TEST(SvgPreview, TextsAreEscapedAndTurnedAlongTheirDirection) {
  // A lone surrogate and a control character cannot stand in XML.
  const std::u16string text = u"a&b<c>\"d\xD800\x01";
  // The fixture is written as UTF-16 because a lone surrogate has no valid UTF-8 form and could
  // not reach the store that way.
  const auto store = LoadStore({u"hq", u"cn0 2 3 0 2", u"ch 5 6 0 1 \"" + text, u"ch 5 6 1 0 \"配置"},
                               FixtureEncoding::Utf16LEBom);
  const Picture p = Draw(*store, ResetMapping());
  ASSERT_EQ(p.entities->children.size(), 2u);
  const Node& turned = *p.entities->children[0];
  EXPECT_EQ(turned.name, "text");
  // The reader has decoded the references, so the comparison is with plain characters. The two
  // three-byte sequences at the end are U+FFFD, one for the surrogate and one for the control
  // character.
  EXPECT_EQ(turned.text, "a&b<c>\"d\xEF\xBF\xBD\xEF\xBF\xBD");
  // Upwards in the drawing is a quarter turn the other way in SVG's y-down space.
  EXPECT_EQ(turned.Attr("transform"), "translate(5,-6) rotate(-90)");
  EXPECT_EQ(turned.Attr("font-size"), "3");
  const Node& plain = *p.entities->children[1];
  EXPECT_EQ(plain.text, "配置");
  EXPECT_EQ(plain.Attr("x"), "5");
  EXPECT_EQ(plain.Attr("y"), "-6");
  // The cn0 line gives a character size of 2 by 3 without spacing, so two characters are 2 * 2 = 4
  // long, while the height 3 became the font size above.
  EXPECT_EQ(plain.Attr("textLength"), "4");
}

TEST(SvgPreview, EveryKindIsOneElement) {
  const auto store = LoadStore({u"hq",
                                u"lc2",
                                u"lt2",
                                u" 0 0 10 0",
                                u"ci 0 0 5",
                                u"ci 0 0 5 0 90 1 0",
                                u"ch 0 0 1 0 \"t",
                                u"pt 1 1",
                                u"pt 1 1 1 0 3",
                                u"msg",
                                u" 0 0 10 0",
                                u"cs 5 0 1 0 \"10",
                                u"BL 0 0 b",
                                u"sl 0 0 5 0",
                                u"sl 0 0 5 0 5 5",
                                u"sl 0 0 5 0 5 5 0 5",
                                u"sc 0 0 5 1 0 0 360 0",
                                u"se 0 0 5 1 0 0 90 0",
                                u"so 0 0 5 1 0 0 360 2",
                                u"sg 0 0 5 1 0 0 90 2"});
  const Picture p = Draw(*store, ResetMapping());
  // The names are compared as one list, so a missing, extra or misplaced element shows too. hq,
  // lc2 and lt2 draw nothing, and msg, the line after it and cs make one group together, which
  // leaves 15 elements.
  std::vector<std::string> names;
  for (const auto& c : p.entities->children) names.push_back(c->name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"line", "circle", "path", "text", "circle", "path", "g", "g", "line",
                                      "polygon", "polygon", "ellipse", "path", "path", "path"}));
  const Node& block = *p.entities->children[7];
  EXPECT_EQ(block.Attr("class"), "lost");
  ASSERT_FALSE(block.children.empty());
  EXPECT_EQ(block.children[0]->name, "title");
  EXPECT_EQ(block.children[0]->text, "block references are not written back");
  // The mark: a square, then its diagonals from corner to opposite corner.
  const std::string mark = block.children.back()->Attr("d");
  std::vector<std::string> points;
  std::string point;
  // The added "M" closes the last point: a point is stored when the next command letter arrives,
  // and the path text ends without one.
  for (const char c : mark + "M") {
    if (c == 'M' || c == 'L' || c == 'Z') {
      if (!point.empty()) points.push_back(point);
      point.clear();
    } else {
      point += c;
    }
  }
  // Four corners and three more points. The first diagonal needs no start of its own, because Z
  // puts the pen back on the first corner, so points[4] is already its far end.
  ASSERT_EQ(points.size(), 7u) << mark;
  EXPECT_EQ(points[4], points[2]);  // from the first corner to the third
  EXPECT_EQ(points[5], points[1]);  // from the second to the fourth
  EXPECT_EQ(points[6], points[3]);
  // With this rule an area enclosed by two outlines of the same path stays unfilled, whichever way
  // they run.
  EXPECT_EQ(p.entities->children[14]->Attr("fill-rule"), "evenodd");
}

// ---- r318-batch --preview

class BatchPreviewTest : public BatchFolderTest {
 protected:
  // Adds a block reference, which is not written back, so that the picture has one marked entity
  // to report.
  BatchPreviewTest() : BatchFolderTest(kBatchSelection + "BL 0 0 block\r\n") {}
};

TEST_F(BatchPreviewTest, WritesThePictureAndNothingElse) {
  const BatchResult r = Batch({u"--reset", u"--preview", dir_.Path(u"picture.svg"), dir_.Path(u"")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(Has(r.out, "preview of 7 entities (1 marked: not written back)")) << r.out;
  // Compares the bytes of the selection, since a preview has to leave the host's file as it found
  // it.
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), selection_);
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"JWC_TEMP.TXT", "picture.svg"}));
  const std::string svg = dir_.ReadBytes(u"picture.svg");
  XmlReader reader(svg);
  const auto root = reader.Parse();
  ASSERT_TRUE(root) << reader.error();
  EXPECT_EQ(root->Find("id", "entities")->children.size(), 7u);
  // Written again, it replaces the old picture whole.
  ASSERT_EQ(Batch({u"--preview", dir_.Path(u"picture.svg"), dir_.Path(u"")}).code, kExitOk);
  EXPECT_NE(dir_.ReadBytes(u"picture.svg"), svg);  // other positions, other colours
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"JWC_TEMP.TXT", "picture.svg"}));
}

TEST_F(BatchPreviewTest, RefusesWhatAConversionRefusesAndWritesNothing) {
  dir_.WriteBytes(u"other.txt", "not a selection\r\n 0 0 1 0\r\n");
  // The explicit length carries the NUL into the file; built from the literal alone, the string
  // would end at it.
  dir_.WriteBytes(u"cut.txt", std::string("hq\r\n 0 0 1 0\r\n\0 1 1 2 2\r\n", 24));
  struct Row {
    const char* name;
    std::vector<std::u16string> args;
    int code;
    // A part of the expected error text, enough to tell that the program refused for this reason
    // and not for another.
    const char* message;
  };
  const std::u16string svg = dir_.Path(u"p.svg");
  // Trouble with a path or with the content of a file gives kExitFile, while options that do not
  // go together give kExitUsage.
  const Row rows[] = {
      {"NotWrittenByTheHost", {u"--preview", svg, dir_.Path(u"other.txt")}, kExitFile, "--force"},
      {"CutByNul", {u"--preview", svg, dir_.Path(u"cut.txt")}, kExitFile, "NUL"},
      {"NoSelection", {u"--preview", svg, dir_.Path(u"absent")}, kExitFile, "no selection at"},
      {"OverTheSelection",
       {u"--preview", dir_.Path(u"JWC_TEMP.TXT"), dir_.Path(u"")},
       kExitFile,
       "cannot be written over the selection"},
      {"FolderMissing",
       {u"--preview", dir_.Path(u"none/p.svg"), dir_.Path(u"")},
       kExitFile,
       "cannot write the preview"},
      {"WithOutput",
       {u"--preview", svg, u"-o", dir_.Path(u"o.txt"), dir_.Path(u"")},
       kExitUsage,
       "--preview and -o cannot be used together"},
      {"WithReport", {u"--preview", svg, u"--report", dir_.Path(u"")}, kExitUsage, "--report"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BatchResult r = Batch(row.args);
    EXPECT_EQ(r.code, row.code);
    EXPECT_TRUE(Has(r.err, row.message)) << r.err;
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), selection_);
    // Checked after each row, so a file left behind is reported under the row that made it. p.svg
    // and o.txt are missing from the list on purpose: no refused call may leave one.
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"JWC_TEMP.TXT", "cut.txt", "other.txt"}));
  }
}

// The message language is shared by the whole program, so the test sets it back to English at the
// end; otherwise later tests that look for English messages would fail.
TEST(BatchPreviewHelp, TellsThePreviewInBothLanguages) {
  EXPECT_TRUE(Has(std::string(BatchUsage()), "--preview FILE.svg"));
  cadtool::SetMessageLanguage(Language::Japanese);
  EXPECT_TRUE(Has(std::string(BatchUsage()), "--preview 図.svg"));
  cadtool::SetMessageLanguage(Language::English);
}

}  // namespace
