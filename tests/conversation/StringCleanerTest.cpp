/*
 * Holds RemovePunctuation to one rule: a punctuation character becomes one space, apart from a few
 * sentence marks that stay. A table of short inputs covers the categories and odd cases, and a
 * second test covers the optional form. The long inputs are too big for a table, so a slow
 * reference built on ICU categories computes the expected text for them. Length in UTF-16 units
 * must survive the cleaning.
 */
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "conversation/StringCleaner.h"
#include "platform/text/Utf16.h"
#include "platform/text/Utf8.h"

using app::StringCleaner;
using platform::Utf16;

TEST(StringCleaner, ReplacesEachPunctuationUnitWithOneSpaceAndKeepsTheRest) {
  struct Case {
    const char* why;
    std::string in;
    std::string out;
  };
  // The byte length may shrink, since a three-byte mark turns into a one-byte space. U+1039F is
  // punctuation yet stays, because characters beyond U+FFFF are left alone. A comma right after a
  // cut-off sequence is still replaced, while the broken bytes around it are copied.
  const Case cases[] = {
      {"Pc", "a_b\u203Fc", "a b c"},
      {"Pd", "a-b\u2014c\u301Cd", "a b c d"},
      {"Ps and Pe", "(a)\u300Cb\u300D\u3010c\u3011", " a  b  c "},
      {"Pi and Pf", "\u201Ca\u201D\u00ABb\u00BB", " a  b "},
      {"Po", ",;:'\"%@#&*/\\", "            "},
      {"Po in Chinese", "你好，世界、再见。好：\uFF1B", "你好 世界 再见 好  "},
      {"two-byte Po", "\u00A1hola\u00BF", " hola "},
      {"kept marks", "好!.?~\uFF01\uFF1F", "好!.?~\uFF01\uFF1F"},
      {"symbols, letters, digits, white space", "$5 + 3 = ^`|<>\u3000\u00A5\u20AC",
       "$5 + 3 = ^`|<>\u3000\u00A5\u20AC"},
      {"outside the BMP: Po and an emoji", "\U0001039F\U0001F600", "\U0001039F\U0001F600"},
      {"bytes that are not UTF-8 are copied", "\xE4\xBD,\xFF", "\xE4\xBD \xFF"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    const std::string cleaned = StringCleaner::RemovePunctuation(c.in);
    EXPECT_EQ(cleaned, c.out) << c.why;
    // A replaced character is always a single UTF-16 unit and so is the space, so positions
    // counted in those units still fit the cleaned text.
    EXPECT_EQ(Utf16::Length(cleaned), Utf16::Length(c.in)) << c.why;
  }
}

TEST(StringCleaner, AbsentAndEmptyTextComeBackAsTheyWere) {
  // No text and empty text must stay distinguishable: nullopt does not become "".
  EXPECT_EQ(StringCleaner::RemovePunctuation(std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(StringCleaner::RemovePunctuation(std::optional<std::string>("")), "");
  EXPECT_EQ(StringCleaner::RemovePunctuation(std::optional<std::string>("嗯，好")), "嗯 好");
}

namespace {

// The rule read literally: one code point at a time as Utf8::Next decodes it, ICU's category
// for each BMP one.
std::string CleanedOneByOne(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    // Next moves i past what it decoded, so the bytes from start to i are the raw input of this
    // step and can be copied unchanged even when malformed.
    const char32_t cp = platform::Utf8::Next(text, i);
    // Characters beyond U+FFFF are never looked up: counting them as unassigned keeps them.
    const int8_t category = cp < 0x10000 ? u_charType(static_cast<UChar32>(cp)) : U_UNASSIGNED;
    const bool punctuation = category == U_CONNECTOR_PUNCTUATION ||
                             category == U_DASH_PUNCTUATION || category == U_START_PUNCTUATION ||
                             category == U_END_PUNCTUATION || category == U_INITIAL_PUNCTUATION ||
                             category == U_FINAL_PUNCTUATION || category == U_OTHER_PUNCTUATION;
    const bool kept = cp == '!' || cp == '.' || cp == '?' || cp == 0xFF01 || cp == 0xFF1F;
    if (punctuation && !kept) {
      out += ' ';
    } else {
      out.append(text, start, i - start);
    }
  }
  return out;
}

}  // namespace

// Long texts go through the block walk, across its chunks: every BMP character in one, two and
// three bytes, and a soup of characters and malformed bytes.
TEST(StringCleaner, LongTextsAgreeWithTheRuleReadOneCharacterAtATime) {
  std::string bmp;
  for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
    if (cp < 0xD800 || cp > 0xDFFF) {  // surrogates have no UTF-8 form
      platform::Utf8::Append(cp, bmp);
    }
  }
  // Compared inside EXPECT_TRUE so that a failure does not print two huge strings.
  EXPECT_TRUE(StringCleaner::RemovePunctuation(bmp) == CleanedOneByOne(bmp));

  // Groups of 64 bytes in which every byte passes the filter, and one that ends mid-group.
  const std::string marks = std::string(200, ',') + "你好" + std::string(70, ';') + "a";
  // The text is 277 bytes: three groups of commas, a fourth mixing commas, 你好 and semicolons, and
  // 21 bytes left over.
  EXPECT_EQ(StringCleaner::RemovePunctuation(marks),
            std::string(200, ' ') + "你好" + std::string(70, ' ') + "a");

  // Neighbours can combine: "\xE3\x80" followed by "\xBD" forms the valid U+303D. The last two
  // pieces are overlong forms of a comma, which are malformed and must not be taken for one.
  const std::string pieces[] = {"你好",   "，",           "。",         "a",      ",",
                                "!",      "\u3001",       "\U0001F600", "\u00A1", "\xE3\x80",
                                "\xBD",   "\xFF",         "\xF0\x9F",   "\xC2",   "\u2014\u2014",
                                "\u3000", "\xE0\x80\xAC", "\xC0\xAC"};
  // The fixed seed gives the same soup in every run, and the unsigned arithmetic wraps by
  // definition.
  uint32_t seed = 12345;
  std::string soup;
  while (soup.size() < 50000) {
    seed = seed * 1103515245u + 12345u;
    soup += pieces[(seed >> 16) % std::size(pieces)];
  }
  // The cuts may fall inside a character, so the text can also end in an incomplete sequence.
  for (const size_t length : {soup.size(), size_t{4095}, size_t{4097}, size_t{63}, size_t{130}}) {
    const std::string text = soup.substr(0, length);
    const std::string cleaned = StringCleaner::RemovePunctuation(text);
    EXPECT_TRUE(cleaned == CleanedOneByOne(text)) << length;
    EXPECT_EQ(Utf16::Length(cleaned), Utf16::Length(text)) << length;
  }
}
