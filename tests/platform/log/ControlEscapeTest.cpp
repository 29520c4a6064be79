#include "platform/log/ControlEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ControlEscape;

// The app's lines keep a backslash as it is (JSON stays readable); the local backend's double it,
// so that a path sent as "\n" and one sent with a newline read back apart.
TEST(ControlEscape, EscapesControlsAndTreatsBackslashesAsAsked) {
  struct Case {
    std::string text;
    ControlEscape::Backslash backslash;
    std::string expected;
  };
  const Case cases[] = {
      {"plain 文字", ControlEscape::Backslash::Kept, "plain 文字"},
      {"plain 文字", ControlEscape::Backslash::Doubled, "plain 文字"},
      {"a\nb\r\t\x1b\x7f", ControlEscape::Backslash::Kept, "a\\nb\\r\\t\\x1b\\x7f"},
      {"\xc2\x9b"
       "31m \xc2\xa0",
       ControlEscape::Backslash::Kept, "\\u009b31m \xc2\xa0"},
      {R"({"a":"x\ny"})", ControlEscape::Backslash::Kept, R"({"a":"x\ny"})"},
      {R"(/x\n)", ControlEscape::Backslash::Doubled, R"(/x\\n)"},
      {"/x\n", ControlEscape::Backslash::Doubled, R"(/x\n)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ControlEscape::Apply(c.text, c.backslash), c.expected) << c.text;
  }
}

}  // namespace
