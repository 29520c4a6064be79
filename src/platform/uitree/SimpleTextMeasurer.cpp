/*
 * Measures text from fixed advances per character instead of a font. Without a finite width it
 * sums each line directly. Otherwise it gathers characters into words, wide characters and runs of
 * spaces, and hands them in text order to a line filler, which tracks the current line and the
 * widest one so far. Finish must come last, because it accounts for the line still open.
 */
#include "platform/uitree/SimpleTextMeasurer.h"

#include <algorithm>
#include <cmath>

#include "platform/text/Utf8.h"

namespace platform {

// Reached through IsWide, which has already answered for code points below 0x1100 and from 0x4E00
// to 0x9FFF.
bool SimpleTextMeasurer::IsWideRare(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

namespace {

// Greedy line filling over segments: a narrow word, a wide character, spaces, a line break.
class LineFiller {
 public:
  LineFiller(float limit, float narrow) : limit(limit), narrow(narrow) {}

  // Spaces widen the line but not lineContent, so those before a break or wrap do not count in the
  // widest line.
  void Spaces(int count) {
    if (lineContent == 0 && wrapped) {
      return;  // spaces where a line wrapped are dropped
    }
    lineWidth += count * narrow;
  }
  // A line without content takes the piece even if it is too wide, so a narrow limit never
  // produces an empty line first.
  void Piece(float width) {
    if (lineWidth + width > limit && lineContent > 0) {
      Wrap();
    }
    lineWidth += width;
    lineContent = lineWidth;
  }
  // A narrow word, given by the advances of its characters.
  void Word(const float* advances, size_t count, float width) {
    if (lineWidth + width <= limit || (lineContent == 0 && lineWidth == 0 && width <= limit)) {
      lineWidth += width;
      lineContent = lineWidth;
      return;
    }
    // The word fits a line of its own, so it moves down whole. With advance 8 and limit 30, "ab
    // cd" needs 40 and becomes two lines of 16.
    if (width <= limit && lineContent > 0) {
      Wrap();
      lineWidth += width;
      lineContent = lineWidth;
      return;
    }
    // Too long for any line, or behind leading spaces that leave too little room: it starts on the
    // current line and breaks between characters.
    for (size_t k = 0; k < count; ++k) {
      Piece(advances[k]);
    }
  }
  void Break() {
    widest = std::max(widest, lineContent);
    ++lines;
    lineWidth = lineContent = 0;
    // After an explicit break leading spaces count; Wrap sets the flag again for its own lines.
    wrapped = false;
  }
  TextSize Finish(float lineHeight) {
    widest = std::max(widest, lineContent);
    return TextSize{widest, static_cast<float>(lines) * lineHeight};
  }

 private:
  void Wrap() {
    Break();
    wrapped = true;
  }

  float limit;
  float narrow;
  float widest = 0;
  int lines = 1;
  float lineWidth = 0;
  float lineContent = 0;  // without trailing spaces
  bool wrapped = false;
};

}  // namespace

TextSize SimpleTextMeasurer::Measure(std::string_view text, const TextMetricsStyle& style,
                                     float maxWidth) const {
  // Letter spacing is added after every character, the last included: size 16 with spacing 1 gives
  // 9 and 17.
  const float narrow = style.fontSize * kNarrowAdvance + style.letterSpacing;
  const float wide = style.fontSize * kWideAdvance + style.letterSpacing;
  const bool wrap = style.wrap && std::isfinite(maxWidth);
  if (!wrap) {
    // One line per line break: just the advances.
    float widest = 0;
    float line = 0;
    int lines = 1;
    for (size_t i = 0; i < text.size();) {
      const char32_t cp = Utf8::Next(text, i);
      if (cp == '\n') {
        widest = std::max(widest, line);
        line = 0;
        ++lines;
      } else {
        line += IsWide(cp) ? wide : narrow;
      }
    }
    // The last line has no break to close it, so it is compared here. Trailing spaces count in
    // this branch.
    return TextSize{std::max(widest, line),
                    static_cast<float>(lines) * style.fontSize * kLineHeight};
  }
  // A little slack so that text measured at its own width fits that width again.
  const float limit = wrap ? std::max(maxWidth, 0.0f) + 0.01f : INFINITY;
  // A negative width has become 0, which puts each character on its own line.
  LineFiller filler(limit, narrow);

  float wordAdvances[64];
  size_t wordCount = 0;
  float wordWidth = 0;
  auto flushWord = [&]() {
    if (wordCount > 0 || wordWidth > 0) {
      filler.Word(wordAdvances, wordCount, wordWidth);
    }
    wordCount = 0;
    wordWidth = 0;
  };
  int spaces = 0;
  auto flushSpaces = [&]() {
    if (spaces > 0) {
      filler.Spaces(spaces);
      spaces = 0;
    }
  };

  size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = Utf8::Next(text, i);
    if (cp == '\n') {
      flushWord();
      flushSpaces();
      filler.Break();
    } else if (cp == ' ' || cp == '\t') {
      flushWord();
      ++spaces;
    } else if (IsWide(cp)) {
      flushWord();
      flushSpaces();
      filler.Piece(wide);
    } else {
      // Spaces can be pending only before a word's first character, since a space flushes the
      // word.
      flushSpaces();
      if (wordCount == std::size(wordAdvances)) {
        // A very long word: place what is gathered as its own piece.
        filler.Word(wordAdvances, wordCount, wordWidth);
        wordCount = 0;
        wordWidth = 0;
      }
      wordAdvances[wordCount++] = narrow;
      wordWidth += narrow;
    }
  }
  // Pending trailing spaces are left out; they would not change the size.
  flushWord();
  return filler.Finish(style.fontSize * kLineHeight);
}

}  // namespace platform
