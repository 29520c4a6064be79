/*
 * Pins down helpers for UTF-8 text and random identifiers: UTF-16 lengths, removal of the last
 * code point, trimming, strict integer parsing and UUIDs. Most cases sit in tables whose loops
 * print the input on failure, so the failing row can be identified. The tests share no state.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/text/UnicodeText.h"
#include "platform/text/Utf16.h"
#include "platform/text/Utf8.h"
#include "platform/text/Uuid.h"

using namespace platform;

TEST(Utf16, LengthCountsCodeUnits) {
  EXPECT_EQ(Utf16::Length("13800138000"), 11u);
  EXPECT_EQ(Utf16::Length("你好"), 2u);
  // This code point lies above U+FFFF, so UTF-16 needs a surrogate pair: one visible character,
  // two units, four bytes in UTF-8.
  EXPECT_EQ(Utf16::Length("😀"), 2u);
  EXPECT_EQ(Utf16::Length(""), 0u);
  EXPECT_EQ(Utf16::ToUtf8(Utf16::FromUtf8("a你😀b")), "a你😀b");
}

TEST(Utf8, ABackspaceTakesTheLastCodePointWhole) {
  const struct {
    std::string text;
    std::string left;
  } cases[] = {
      {"", ""},
      {"ab", "a"},
      {"你好", "你"},
      {"a😀", "a"},
      {"a\x80\x80", "a\x80"},  // stray continuation bytes go one at a time
  };
  for (const auto& c : cases) {
    // For "你好" three of the six bytes have to go; dropping a single byte would leave broken UTF-8.
    EXPECT_EQ(Utf8::WithoutLast(c.text), c.left) << c.text;
  }
}

TEST(UnicodeText, TrimRemovesUnicodeWhiteSpaceOnly) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"  25 ", "25"},
      {"\u3000昵称\u3000", "昵称"},
      {"\t\r\n x \u00A0", "x"},
      {"a b", "a b"},
      {"\u200Bzero width\u200B", "\u200Bzero width\u200B"},  // not White_Space
      {"   ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeText::Trim(c.in), c.out) << c.in;
  }
  EXPECT_TRUE(UnicodeText::IsNullOrWhiteSpace("\u3000 \n"));
  EXPECT_FALSE(UnicodeText::IsNullOrWhiteSpace(" x "));
  EXPECT_TRUE(UnicodeText::IsAbsentOrWhiteSpace(std::optional<std::string>{}));
}

TEST(UnicodeText, ParseIntAcceptsSignAndDigitsWithinInt32) {
  struct Case {
    const char* in;
    std::optional<int> out;
  };
  // The whole text has to be a number, so spaces and fractions are refused rather than skipped or
  // cut. Leading zeros stay decimal: "030" is 30, not octal 24. An empty optional marks a refusal,
  // which keeps it apart from a parsed 0.
  const Case cases[] = {
      {"25", 25},
      {"+30", 30},
      {"030", 30},
      {"-5", -5},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", {}},
      {"25.5", {}},
      {" 25 ", {}},
      {"abc", {}},
      {"", {}},
      {"+", {}},
      {"١٢", {}},
      {"99999999999999999999", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeText::ParseInt(c.in), c.out) << c.in;
  }
}

TEST(Uuid, IsRandomVersion4InLowercase) {
  // The fixed 4 is the version digit, and [89ab] covers the four digits whose top two bits are 10,
  // the variant.
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  const std::string a = Uuid::NewV4();
  EXPECT_TRUE(std::regex_match(a, form)) << a;
  EXPECT_NE(a, Uuid::NewV4());
}
