// Tests of the conversions between UTF-8, UTF-16 and the ANSI code page:
// malformed input in every direction, characters the code page lacks, and
// the double-byte characters whose second byte lies in the ASCII range. The
// ANSI expectations are those of code page 932 (the default off Windows; under
// Wine the test run sets a Japanese locale). The CodePageOverride tests run
// from their own ctest entries with R318_ANSI_CODEPAGE set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/CodePage.h"

namespace {

// The replacement character, used below to leave out byte pairs that decode to no real character.
constexpr char16_t kFFFD = 0xFFFD;

bool IsCp932() {
  const std::string name = AnsiCodePageName();
  return name == "CP932";
}

// This has to be a macro: ASSERT_TRUE returns from the function it stands in, so inside a helper
// function it would leave only the helper and the test would run on.
#define REQUIRE_CP932()                                                    \
  ASSERT_TRUE(IsCp932()) << "the ANSI code page is " << AnsiCodePageName() \
                         << "; these tests expect CP932 (under Wine run with LC_ALL=ja_JP.UTF-8)"

// Malformed input never fails here; it turns into replacement characters. A sequence cut short
// gives one for its whole valid beginning, so E3 81 before "A" becomes one and the "A" survives.
// Bytes that cannot continue the sequence count singly: A0 may not follow ED, so ED A0 80 becomes
// three.
TEST(CodePage_Utf8, DecodesLeniently) {
  struct Row {
    const char* name;
    std::string_view utf8;
    std::u16string_view expected;
  };
  // Some literals are split before a letter such as "A" because a hex escape takes in every hex
  // digit that follows it.
  const Row rows[] = {
      {"ASCII", "hq", u"hq"},
      {"two-byte", "\xC3\xA9", u"\u00E9"},
      {"three-byte", "\xE6\x97\xA5", u"\u65E5"},
      {"four-byte becomes a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"empty", "", u""},
      {"stray continuation byte", "a\x80z", u"a\xFFFDz"},
      {"overlong slash", "\xC0\xAF", u"\xFFFD\xFFFD"},
      {"overlong three-byte", "\xE0\x80\x80", u"\xFFFD\xFFFD\xFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
      {"invalid lead byte", "\xFF", u"\xFFFD"},
      {"truncated at the end", "a\xE3\x81", u"a\xFFFD"},
      {"truncated before ASCII",
       "\xE3\x81"
       "A",
       u"\xFFFD"
       "A"},
      {"truncated four-byte", "\xF0\x9F\x98", u"\xFFFD"},
      {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Utf8ToUtf16(row.utf8), row.expected);
  }
}

TEST(CodePage_Utf8, EncodesLoneSurrogatesAsReplacement) {
  struct Row {
    const char* name;
    std::u16string_view text;
    std::string_view expected;
  };
  // A high surrogate must be followed by a low one to form a pair; in reverse order each half is
  // replaced separately. The last row covers the length limits: U+07FF still takes two bytes,
  // U+0800 takes three.
  const Row rows[] = {
      {"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"lone high", u"\xD83Dx", "\xEF\xBF\xBDx"},
      {"lone high at end", u"x\xD83D", "x\xEF\xBF\xBD"},
      {"lone low", u"\xDE00", "\xEF\xBF\xBD"},
      {"reversed pair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"BMP edge", u"\uFFFF\u0080\u07FF\u0800", "\xEF\xBF\xBF\xC2\x80\xDF\xBF\xE0\xA0\x80"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Utf16ToUtf8(row.text), row.expected);
  }
}

TEST(CodePage_Utf8, EveryCodePointRoundTrips) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are left out because alone they encode as the replacement character and so cannot
    // come back.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::u16string text;
    if (c < 0x10000) {
      text.push_back(static_cast<char16_t>(c));
    } else {
      // Splits the code point into a pair. For U+1F600 the offset is 0xF600: its upper bits 0x3D
      // give D83D, its lower ten bits 0x200 give DE00.
      text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    // ASSERT ends the loop at the first mismatch; otherwise a general fault would print over a
    // million failures.
    ASSERT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text) << "U+" << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(CodePage_Ansi, Decodes) {
  REQUIRE_CP932();
  struct Row {
    const char* name;
    std::string_view bytes;
    std::u16string_view expected;
  };
  const Row rows[] = {
      {"ASCII", "hq 1.5", u"hq 1.5"},
      {"kanji", "\x93\xFA\x96\x7B\x8C\xEA", u"\u65E5\u672C\u8A9E"},
      {"half-width katakana", "\xB1", u"\uFF71"},
      {"backslash and tilde stay ASCII", "\x5C\x7E", u"\\~"},
      {"second byte in the ASCII range", "\x83\x5C\x95\x5C\x5C", u"\u30BD\u8868\\"},
      {"full-width minus of the caption", "\x81\x7C", u"\uFF0D"},
      {"wave dash is the full-width tilde", "\x81\x60", u"\uFF5E"},
      {"NEC circled digit", "\x87\x40", u"\u2460"},
      {"font name", "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E",
       u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"},
      // Bytes of no character stand for themselves (U+EF00 + the byte).
      {"lone lead byte at the end", "a\x81", u"a\uEF81"},
      {"lead byte before a blank", "b\x81 c", u"b\uEF81 c"},
      {"invalid second byte keeps the next character",
       "\x81\x7F"
       "A",
       u"\uEF81\x7F"
       "A"},
      {"valid after invalid", "\x81\x20\x93\xFA", u"\uEF81 \u65E5"},
      {"unassigned pairs", "\x85\x40\xEB\x40", u"\uEF85@\uEFEB@"},
      {"user-defined area", "\xF0\x40", u"\uE000"},
      // A character of two forms is read as itself only in the form the
      // code page writes; the other form's bytes stand for themselves.
      {"NEC-selected IBM form", "\xED\x40\xFA\x5C", u"\uEFED@\u7E8A"},
      {"NEC row 13 duplicate", "\x87\x90\x81\xE0", u"\uEF87\uEF90\u2252"},
      {"IBM form of a roman numeral", "\xFA\x4A\x87\x54", u"\uEFFAJ\u2160"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The text already in the output shows that the converter appends to it and does not clear it.
    std::u16string out = u"<";
    AnsiToUtf16(row.bytes, out);
    EXPECT_EQ(out, u"<" + std::u16string(row.expected));
  }
}

// Every byte string of code page 932 comes back byte for byte: every pair
// of a lead and a trail byte, and every single byte, alone and between
// characters.
TEST(CodePage_Ansi, EveryByteComesBackAsItWas) {
  REQUIRE_CP932();
  std::string all;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    // The range deliberately includes bytes that are no valid trail byte, so characters,
    // unassigned pairs and broken pairs all occur. The 128 leads and 224 trails make 28672 pairs.
    for (int trail = 0x20; trail <= 0xFF; ++trail) {
      all += static_cast<char>(lead);
      all += static_cast<char>(trail);
      all += "\x93\xFA";  // a character between the pairs
    }
  }
  // The two short inputs put a lone byte at the very end, where no following byte can complete it.
  for (const std::string_view bytes :
       {std::string_view(all), std::string_view("\xFF"), std::string_view("a\x81")}) {
    std::u16string text;
    AnsiToUtf16(bytes, text);
    std::string back;
    EXPECT_TRUE(Utf16ToAnsi(text, back));
    // Comparing inside EXPECT_TRUE keeps a failure message down to the two sizes; EXPECT_EQ would
    // print more than a hundred thousand bytes.
    EXPECT_TRUE(back == bytes) << back.size() << " " << bytes.size();
    std::string throughUtf8;
    EXPECT_TRUE(Utf8ToAnsi(Utf16ToUtf8(text), throughUtf8));
    EXPECT_TRUE(throughUtf8 == bytes);
  }
}

TEST(CodePage_Ansi, Encodes) {
  REQUIRE_CP932();
  struct Row {
    const char* name;
    std::u16string_view text;
    std::string_view expected;
    bool representable;
  };
  const Row rows[] = {
      {"ASCII", u"hd", "hd", true},
      {"empty", u"", "", true},
      {"kanji and katakana", u"\u65E5\u672C\u8A9E\uFF71", "\x93\xFA\x96\x7B\x8C\xEA\xB1", true},
      {"second byte in the ASCII range", u"\u30BD\u8868\\", "\x83\x5C\x95\x5C\x5C", true},
      {"mixed", u"a\u65E5b",
       "a\x93\xFA"
       "b",
       true},
      {"full-width minus", u"\uFF0D", "\x81\x7C", true},
      {"euro sign", u"\u20ACx", "?x", false},
      {"accented letter", u"\u00E9", "?", false},
      {"pair becomes one default character", u"\U0001F600!", "?!", false},
      {"lone high surrogate", u"\xD83Dx", "?x", false},
      {"lone low surrogate", u"x\xDE00", "x?", false},
      {"loss in the middle keeps the rest", u"\u65E5\u20AC\u672C", "\x93\xFA?\x96\x7B", false},
      {"stand-ins are their bytes", u"\uEF85@\uEF80\uEFBF\uEFC0\uEFFF", "\x85@\x80\xBF\xC0\xFF", true},
      {"stand-ins beside characters", u"\u65E5\uEFED@\u65E5", "\x93\xFA\xED@\x93\xFA", true},
      {"next to the stand-ins' block", u"\uEF7F\uF000", "??", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string fromUtf16 = "<";
    EXPECT_EQ(Utf16ToAnsi(row.text, fromUtf16), row.representable);
    EXPECT_EQ(fromUtf16, "<" + std::string(row.expected));
    std::string fromUtf8 = "<";
    EXPECT_EQ(Utf8ToAnsi(Utf16ToUtf8(row.text), fromUtf8), row.representable);
    // A lone surrogate has already become U+FFFD on the way through UTF-8, so for such rows only
    // the return value is checked. The emoji row is skipped as well, since its pair contains the
    // same two units.
    if (row.text.find(u'\xD83D') == std::u16string_view::npos &&
        row.text.find(u'\xDE00') == std::u16string_view::npos) {
      EXPECT_EQ(fromUtf8, "<" + std::string(row.expected));
    }
  }
}

TEST(CodePage_Ansi, InvalidUtf8IsReportedNotRepresentable) {
  REQUIRE_CP932();
  std::string out;
  EXPECT_FALSE(
      Utf8ToAnsi("a\xFF"
                 "b",
                 out));
  EXPECT_EQ(out, "a?b");
}

// Every character of the JIS rows decodes and encodes back to its own bytes.
TEST(CodePage_Ansi, DoubleByteCharactersRoundTrip) {
  REQUIRE_CP932();
  const int leads[] = {0x81, 0x82, 0x83, 0x84, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90,
                       0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D,
                       0x9E, 0x9F, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA};
  int checked = 0;
  for (const int lead : leads) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::u16string text;
      AnsiToUtf16(std::string_view(bytes, 2), text);
      if (text.size() == 1 && text[0] != kFFFD) {
        std::string back;
        EXPECT_TRUE(Utf16ToAnsi(text, back)) << std::hex << lead << " " << trail;
        EXPECT_EQ(back, std::string(bytes, 2)) << std::hex << lead << " " << trail;
        ++checked;
      }
    }
  }
  // Without a lower limit the test would pass even if every pair were filtered out above. 39 leads
  // with 188 trails give 7332 attempts.
  EXPECT_GT(checked, 6000);  // the JIS X 0208 rows are nearly full
}

TEST(CodePage_Ansi, LongMixedTextKeepsItsBoundaries) {
  REQUIRE_CP932();
  std::string bytes;
  std::u16string expected;
  // Each round adds three bytes, so the double-byte character starts at odd and even offsets in
  // turn, and the line ends shift it further. If a block were cut inside the character, its second
  // byte 5C would show up as a backslash.
  for (int i = 0; i < 5000; ++i) {
    bytes += "x\x83\x5C";
    expected += u"x\u30BD";
    if (i % 7 == 0) {
      bytes += "\r\n";
      expected += u"\r\n";
    }
  }
  std::u16string text;
  AnsiToUtf16(bytes, text);
  EXPECT_EQ(text, expected);
}

// A line of more than a megabyte with no line end in it: longer than the
// converters take at once.
TEST(CodePage_Ansi, HugeLineRoundTrips) {
  REQUIRE_CP932();
  std::string bytes;
  // Five bytes and three characters a round: 1,500,000 bytes that decode to 900,000 units.
  for (int i = 0; i < 300000; ++i)
    bytes +=
        "\x83\x5C"
        "a\x93\xFA";
  std::u16string text;
  AnsiToUtf16(bytes, text);
  // ASSERT is needed because the substr calls below would throw on a text that is too short.
  ASSERT_EQ(text.size(), 900000u);
  EXPECT_EQ(text.substr(0, 6), u"\u30BDa\u65E5\u30BDa\u65E5");
  EXPECT_EQ(text.substr(text.size() - 3), u"\u30BDa\u65E5");
  std::string back;
  EXPECT_TRUE(Utf16ToAnsi(text, back));
  EXPECT_EQ(back, bytes);
  // The same text by way of UTF-8 takes seven bytes a round, 2,100,000 in all, so this route also
  // gets an oversized input.
  std::string fromUtf8;
  EXPECT_TRUE(Utf8ToAnsi(Utf16ToUtf8(text), fromUtf8));
  EXPECT_EQ(fromUtf8, bytes);
}

TEST(CodePageOverride, UsesTheNamedCodePage) {
  const char* expected = std::getenv("R318_EXPECT_CODEPAGE");
  // In an ordinary run the variable is unset and the test is skipped, not failed.
  if (expected == nullptr) GTEST_SKIP() << "runs from the ctest entries that set R318_ANSI_CODEPAGE";
  EXPECT_EQ(AnsiCodePageName(), expected);
  std::u16string text;
  AnsiToUtf16("\xE9", text);
  std::string bytes;
  // Each of the two code pages has just one of these characters, so the result is false in both
  // cases and the question mark changes places.
  const bool representable = Utf16ToAnsi(u"\u00E9\u65E5", bytes);
  // E9 is a whole character in CP1252 but a lead byte in CP932. Any other expected name takes the
  // second branch and is held to the CP932 results.
  if (std::string(expected) == "CP1252") {
    EXPECT_EQ(text, u"\u00E9");
    EXPECT_FALSE(representable);
    EXPECT_EQ(bytes, "\xE9?");
  } else {
    // A lone lead byte in CP932: its stand-in, which writes back as the byte.
    EXPECT_EQ(text, std::u16string(1, static_cast<char16_t>(kRawByteBase + 0xE9)));
    EXPECT_FALSE(representable);
    EXPECT_EQ(bytes, "?\x93\xFA");
  }
}

}  // namespace
