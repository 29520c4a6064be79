#include <gtest/gtest.h>

#include <string>

#include "platform/net/HttpHeaderRules.h"

using platform::HttpHeaderRules;

TEST(HttpHeaderRules, AValueCarriesOnlyWhatAHeaderFieldCan) {
  const struct {
    const char* what;
    std::string value;
    bool sent;
  } cases[] = {
      {"visible ASCII", "Bearer abc.DEF-123_~+/=", true},
      {"inner space and tab", "a b\tc", true},
      {"bytes from 0x80", "caf\xc3\xa9", true},
      {"CR LF", "abc\r\nX-Evil: 1", false},
      {"a lone LF", "abc\ndef", false},
      {"NUL", std::string("abc\0def", 7), false},
      {"0x01",
       "abc\x01"
       "def",
       false},
      {"ESC", "abc\x1b[2Jdef", false},
      {"DEL",
       "abc\x7f"
       "def",
       false},
      {"0x1f", "abc\x1f", false},
      {"the longest value", std::string(HttpHeaderRules::kMaxValueBytes, 'a'), true},
      {"one byte longer", std::string(HttpHeaderRules::kMaxValueBytes + 1, 'a'), false},
  };
  for (const auto& c : cases) {
    const auto problem = HttpHeaderRules::Problem("Authorization", c.value);
    EXPECT_EQ(!problem.has_value(), c.sent) << c.what;
    if (problem) {
      EXPECT_EQ(problem->find(c.value), std::string::npos) << "the value is not quoted";
    }
  }
  EXPECT_TRUE(HttpHeaderRules::Problem("X Bad", "v").has_value());
  EXPECT_TRUE(HttpHeaderRules::Problem("", "v").has_value());
}
