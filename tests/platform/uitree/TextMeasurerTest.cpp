/*
 * Checks the size SimpleTextMeasurer gives a string from its font size, wrap flag, letter spacing
 * and maximum width. A table covers widths and line breaks, and a second test changes one style
 * between measurements.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/uitree/SimpleTextMeasurer.h"

using namespace platform;

TEST(SimpleTextMeasurer, AdvancesHalfForNarrowAndWholeForWideAndWrapsToTheWidth) {
  struct Case {
    const char* text;
    float maxWidth;
    float width;
    int lines;
  };
  // Font size 10: narrow 5, wide 10, line 12.5.
  const Case cases[] = {
      {"", INFINITY, 0, 1},
      {"abcd", INFINITY, 20, 1},
      {"你好", INFINITY, 20, 1},
      {"ab你好", INFINITY, 30, 1},
      {"你好世界你好", 40, 40, 2},
      {"你好世界你", 40, 40, 2},
      {"aaa bbb ccc", 40, 35, 2},  // "aaa bbb" fits 35, "ccc" wraps
      {"aaa bbb ccc", 30, 15, 3},  // one word per line
      {"abcdefghij", 30, 30, 2},   // a word longer than a line breaks between characters
      {"line\nbreak", INFINITY, 25, 2},
      {"你好，世界。", 30, 30, 2},
  };
  SimpleTextMeasurer measurer;
  TextMetricsStyle style;
  style.fontSize = 10;
  for (const Case& c : cases) {
    const TextSize size = measurer.Measure(c.text, style, c.maxWidth);
    EXPECT_EQ(size.width, c.width) << c.text << " in " << c.maxWidth;
    // The expected sizes are multiples of 0.5, which a float holds exactly, so plain equality
    // works.
    EXPECT_EQ(size.height, c.lines * 12.5f) << c.text << " in " << c.maxWidth;
  }
}

TEST(SimpleTextMeasurer, NoWrapKeepsOneLineAndLetterSpacingAddsPerCharacter) {
  SimpleTextMeasurer measurer;
  TextMetricsStyle style;
  style.fontSize = 10;
  style.wrap = false;
  EXPECT_EQ(measurer.Measure("你好世界你好", style, 20).height, 12.5f);
  style.wrap = true;
  style.letterSpacing = 1;
  // The spacing also follows the last character, giving 23 and not 22.
  EXPECT_EQ(measurer.Measure("ab你", style, INFINITY).width, 5 + 1 + 5 + 1 + 10 + 1);
}
