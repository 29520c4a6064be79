#include <gtest/gtest.h>
#include <unicode/uchar.h>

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
    EXPECT_EQ(Utf16::Length(cleaned), Utf16::Length(c.in)) << c.why;
  }
}

TEST(StringCleaner, AbsentAndEmptyTextComeBackAsTheyWere) {
  EXPECT_EQ(StringCleaner::RemovePunctuation(std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(StringCleaner::RemovePunctuation(std::optional<std::string>("")), "");
  EXPECT_EQ(StringCleaner::RemovePunctuation(std::optional<std::string>("嗯，好")), "嗯 好");
}

// Every BMP character at once, in one, two and three UTF-8 bytes, against ICU's own categories.
TEST(StringCleaner, AgreesWithTheUnicodeCategoriesOverTheWholeBmp) {
  std::string in;
  std::string expected;
  for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      continue;  // surrogates have no UTF-8 form
    }
    const int8_t category = u_charType(static_cast<UChar32>(cp));
    const bool punctuation =
        category == U_CONNECTOR_PUNCTUATION || category == U_DASH_PUNCTUATION ||
        category == U_START_PUNCTUATION || category == U_END_PUNCTUATION ||
        category == U_INITIAL_PUNCTUATION || category == U_FINAL_PUNCTUATION ||
        category == U_OTHER_PUNCTUATION;
    const bool kept = cp == '!' || cp == '.' || cp == '?' || cp == 0xFF01 || cp == 0xFF1F;
    platform::Utf8::Append(cp, in);
    platform::Utf8::Append(punctuation && !kept ? U' ' : cp, expected);
  }
  EXPECT_TRUE(StringCleaner::RemovePunctuation(in) == expected);
}
