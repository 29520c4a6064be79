/*
 * Turns a position such as "left 20%" into an x and a y length, and back into text. Each word is
 * read on its own into a length plus the axis it belongs to; the parser then uses the axes to put
 * the pair in x, y order, or to reject it. Any failure returns nullopt.
 */
#include "platform/uitree/StyleOriginText.h"

#include <utility>

#include "platform/uitree/CssSpace.h"
#include "platform/uitree/StyleLengthText.h"

namespace platform {

namespace {

enum class Axis { Either, Horizontal, Vertical };

struct Part {
  Length length;
  Axis axis;  // Either for lengths and center
  bool keyword;
};

std::optional<Part> ReadPart(std::string_view text, std::string& error) {
  if (text == "left") {
    return Part{Length::Percent(0), Axis::Horizontal, true};
  }
  if (text == "right") {
    return Part{Length::Percent(100), Axis::Horizontal, true};
  }
  if (text == "top") {
    return Part{Length::Percent(0), Axis::Vertical, true};
  }
  if (text == "bottom") {
    return Part{Length::Percent(100), Axis::Vertical, true};
  }
  if (text == "center") {
    return Part{Length::Percent(50), Axis::Either, true};
  }
  if (auto length = StyleLengthText::ParseOne(text, true, error)) {
    return Part{*length, Axis::Either, false};
  }
  return std::nullopt;
}

}  // namespace

std::optional<StyleOrigin> StyleOriginText::Parse(std::string_view text, std::string& error) {
  const std::vector<std::string_view> words = CssSpace::Split(text);
  if (words.empty() || words.size() > 2) {
    error = "expected one or two positions";
    return std::nullopt;
  }
  // The first word's failure ends the parse, so the error is not overwritten by the second word.
  auto first = ReadPart(words[0], error);
  if (!first) {
    return std::nullopt;
  }
  if (words.size() == 1) {
    // A lone "top" sets y to 0% and leaves x at its default; a lone "center" or length has no
    // vertical axis and goes to x.
    StyleOrigin origin;
    (first->axis == Axis::Vertical ? origin.y : origin.x) = first->length;
    return origin;
  }
  auto second = ReadPart(words[1], error);
  if (!second) {
    return std::nullopt;
  }
  // Two keywords may come in either order ("top left"); with a length, x comes first.
  if (first->axis == Axis::Vertical || second->axis == Axis::Horizontal) {
    if (!first->keyword || !second->keyword) {
      error = "a length must come after a horizontal position";
      return std::nullopt;
    }
    std::swap(first, second);
  }
  // Still wrong after the swap means a shared axis: "left right" becomes "right left", whose
  // second word is again horizontal. "top left" becomes "left top" and passes.
  if (first->axis == Axis::Vertical || second->axis == Axis::Horizontal) {
    error = "both positions are on the same axis";
    return std::nullopt;
  }
  return StyleOrigin{first->length, second->length};
}

std::string StyleOriginText::Format(const StyleOrigin& origin) {
  return StyleLengthText::Format(origin.x) + " " + StyleLengthText::Format(origin.y);
}

}  // namespace platform
