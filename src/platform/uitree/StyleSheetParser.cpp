/*
 * Parses style sheet text into rules, and block bodies into lists of declarations. The constructor
 * prepares a private copy of the text and a table of line starts, which later turn offsets into
 * line numbers for warnings. Run finds each prelude and its block, parses the selectors, then the
 * body, and adds one rule per selector. ParseDeclarations cuts a body at its semicolons, and
 * ParseDeclaration expands shorthands or looks up a single property. Offsets passed between these
 * steps count from the start of the whole text, so views into parts of it need their base added.
 */
#include "platform/uitree/StyleSheetParser.h"

#include <algorithm>
#include <memory>

#include "platform/log/Log.h"
#include "platform/uitree/CssSpace.h"
#include "platform/uitree/StylePropertyInfo.h"
#include "platform/uitree/StyleSheet.h"
#include "platform/uitree/StyleValueText.h"

namespace platform {

namespace {

// Splits on a separator outside parentheses and quotes.
std::vector<std::pair<std::string_view, size_t>> SplitTopLevel(std::string_view text, char sep) {
  std::vector<std::pair<std::string_view, size_t>> parts;
  int depth = 0;
  char quote = 0;
  size_t start = 0;
  // The pass one beyond the end acts as a separator, which closes the last part if no quote or
  // parenthesis is open. "a,b" gives parts at offsets 0 and 2, and empty text gives one empty
  // part.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : sep;
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray ')' must not take the depth below zero, or later separators would no longer be
      // seen as top level.
      depth = std::max(0, depth - 1);
    } else if (c == sep && depth == 0) {
      parts.emplace_back(text.substr(start, i - start), start);
      start = i + 1;
    }
  }
  return parts;
}

// Splits on white space outside parentheses, so "rgb(1, 2, 3) red" gives two values. Runs of
// spaces give no empty values.
std::vector<std::string_view> SplitValues(std::string_view text) {
  std::vector<std::string_view> values;
  int depth = 0;
  size_t start = std::string_view::npos;
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    // A space is assumed after the end so that the last value is closed by the same branch as the
    // others.
    const char c = end ? ' ' : text[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      depth = std::max(0, depth - 1);
    }
    if (CssSpace::Is(c) && depth == 0) {
      if (start != std::string_view::npos) {
        values.push_back(text.substr(start, i - start));
        start = std::string_view::npos;
      }
    } else if (start == std::string_view::npos) {
      start = i;
    }
  }
  return values;
}

struct Shorthand {
  std::string_view name;
  StyleProperty sides[4];  // in CSS order: top, right, bottom, left (corners: tl, tr, br, bl)
};

// The table is static, so the returned pointer stays valid; null tells the caller that the name is
// no box shorthand.
const Shorthand* FindBoxShorthand(std::string_view name) {
  static const Shorthand shorthands[] = {
      {"margin",
       {StyleProperty::MarginTop, StyleProperty::MarginRight, StyleProperty::MarginBottom,
        StyleProperty::MarginLeft}},
      {"padding",
       {StyleProperty::PaddingTop, StyleProperty::PaddingRight, StyleProperty::PaddingBottom,
        StyleProperty::PaddingLeft}},
      {"border-width",
       {StyleProperty::BorderTopWidth, StyleProperty::BorderRightWidth,
        StyleProperty::BorderBottomWidth, StyleProperty::BorderLeftWidth}},
      {"border-color",
       {StyleProperty::BorderTopColor, StyleProperty::BorderRightColor,
        StyleProperty::BorderBottomColor, StyleProperty::BorderLeftColor}},
      {"border-radius",
       {StyleProperty::BorderTopLeftRadius, StyleProperty::BorderTopRightRadius,
        StyleProperty::BorderBottomRightRadius, StyleProperty::BorderBottomLeftRadius}},
  };
  for (const Shorthand& s : shorthands) {
    if (s.name == name) {
      return &s;
    }
  }
  return nullptr;
}

}  // namespace

StyleSheetParser::StyleSheetParser(StyleSheet& sheet, std::string_view source, int firstLine)
    : sheet(sheet), text(source), firstLine(firstLine) {
  // Blank out comments so that offsets (and so lines) stay those of the file.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '/' && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      end = end == std::string::npos ? text.size() : end + 2;
      for (size_t j = i; j < end; ++j) {
        if (text[j] != '\n') {
          text[j] = ' ';
        }
      }
      // The loop's own increment then continues at the first character after the comment.
      i = end - 1;
    }
  }
  lineStarts.push_back(0);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      lineStarts.push_back(i + 1);
    }
  }
}

int StyleSheetParser::LineAt(size_t offset) const {
  auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
  return static_cast<int>(it - lineStarts.begin()) + firstLine - 1;
}

void StyleSheetParser::Warn(size_t offset, const std::string& message) {
  const int line = LineAt(offset);
  Log::Warning("{0}:{1}: {2}", sheet.Source(), line, message);
  sheet.AddWarning(sheet.Source() + ":" + std::to_string(line) + ": " + message);
}

// Expects open to be the offset of a '{', and returns the offset just past its matching '}', or
// the text size if there is none. For "{a{b}c}" from 0 the result is 7, as the inner pair is
// counted too.
size_t StyleSheetParser::SkipBlock(size_t open) const {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}') {
      if (--depth == 0) {
        return i + 1;
      }
    }
  }
  return text.size();
}

void StyleSheetParser::Run() {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && CssSpace::Is(text[i])) {
      ++i;
    }
    if (i >= text.size()) {
      break;
    }
    if (text[i] == '}') {
      Warn(i, "unexpected '}'");
      ++i;
      continue;
    }
    const size_t preludeStart = i;
    // An at-rule may end at a ';' without any block, whereas for a normal rule only '{' ends the
    // prelude.
    const size_t open = text.find_first_of(text[i] == '@' ? "{;" : "{", i);
    if (open == std::string::npos) {
      Warn(preludeStart, "rule without a block");
      break;
    }
    if (text[preludeStart] == '@') {
      Warn(preludeStart, "at-rule is not supported; skipped");
      i = text[open] == ';' ? open + 1 : SkipBlock(open);
      continue;
    }
    const size_t close = SkipBlock(open);
    const std::string_view prelude =
        std::string_view(text).substr(preludeStart, open - preludeStart);
    const size_t bodyStart = open + 1;
    // Leaves the closing '}' out of the body: in "a{b:c}" open is 1 and close is 6, so the body
    // runs from 2 up to 5.
    const size_t bodyEnd = close > bodyStart && text[close - 1] == '}' ? close - 1 : close;
    if (close == text.size() && (close == 0 || text[close - 1] != '}')) {
      Warn(open, "unclosed block");
    }
    // Moved past the block before the selectors are checked, so that the continue for a bad one
    // skips the body as well.
    i = close;

    std::vector<StyleSelector> selectors;
    bool valid = true;
    for (const auto& [part, offset] : SplitTopLevel(prelude, ',')) {
      std::string error;
      auto selector = StyleSelector::Parse(CssSpace::Trim(part), &error);
      if (!selector) {
        Warn(preludeStart + offset,
             "rule skipped: " + error + " in '" + std::string(CssSpace::Trim(prelude)) + "'");
        // One bad selector drops the whole list, including the good ones already collected;
        // nothing has been added to the sheet yet.
        valid = false;
        break;
      }
      selectors.push_back(std::move(*selector));
    }
    if (!valid) {
      continue;
    }
    // Parsed once and shared by the rules of all selectors in the list, so a bad declaration in
    // "a, b { ... }" is warned about once.
    auto declarations = std::make_shared<const std::vector<StyleDeclaration>>(ParseDeclarations(
        std::string_view(text).substr(bodyStart, bodyEnd - bodyStart), bodyStart));
    const int line = LineAt(preludeStart);
    for (StyleSelector& selector : selectors) {
      // The order number grows with each selector, not with each block, so rules keep their
      // sequence in the text.
      sheet.AddRule(StyleRule{std::move(selector), declarations, nextOrder++, line});
    }
  }
}

std::vector<StyleDeclaration> StyleSheetParser::ParseDeclarations(std::string_view body,
                                                                  size_t bodyOffset) {
  std::vector<StyleDeclaration> out;
  for (const auto& [part, offset] : SplitTopLevel(body, ';')) {
    const std::string_view declaration = CssSpace::Trim(part);
    if (declaration.empty()) {
      continue;
    }
    // Both views point into the same buffer, so the pointer difference is the number of leading
    // characters trimmed off. Without it, a declaration after a line break would be reported on
    // the line before.
    const size_t at = bodyOffset + offset + static_cast<size_t>(declaration.data() - part.data());
    const size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) {
      Warn(at, "declaration '" + std::string(declaration) + "' has no ':'; skipped");
      continue;
    }
    std::string_view value = CssSpace::Trim(declaration.substr(colon + 1));
    // Priority is not kept: the value is cut at the mark and parsed like any other.
    if (const size_t bang = value.find("!important"); bang != std::string_view::npos) {
      value = CssSpace::Trim(value.substr(0, bang));
    }
    ParseDeclaration(CssSpace::Trim(declaration.substr(0, colon)), value, at, out);
  }
  return out;
}

// Appends to out only after all parts of the declaration have parsed, so a failed one leaves out
// unchanged.
void StyleSheetParser::ParseDeclaration(std::string_view name, std::string_view value,
                                        size_t offset, std::vector<StyleDeclaration>& out) {
  const std::string quoted = "'" + std::string(name) + ": " + std::string(value) + "'";
  if (const Shorthand* box = FindBoxShorthand(name)) {
    const std::vector<std::string_view> values = SplitValues(value);
    if (values.empty() || values.size() > 4) {
      Warn(offset, "declaration " + quoted + " skipped: expected one to four values");
      return;
    }
    // CSS order: top, right, bottom, left; missing ones repeat their opposite side.
    static constexpr size_t kPick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    // Collected apart from out, so that a bad third value can't leave two sides set. With "1px
    // 2px" the second row of kPick gives top and bottom 1px, right and left 2px.
    std::vector<StyleDeclaration> expanded;
    for (size_t side = 0; side < 4; ++side) {
      std::string error;
      auto parsed =
          StyleValueText::Parse(box->sides[side], values[kPick[values.size() - 1][side]], &error);
      if (!parsed) {
        Warn(offset, "declaration " + quoted + " skipped: " + error);
        return;
      }
      expanded.push_back({box->sides[side], std::move(*parsed)});
    }
    out.insert(out.end(), expanded.begin(), expanded.end());
    return;
  }
  if (name == "flex") {
    const std::vector<std::string_view> values = SplitValues(value);
    std::string error;
    std::optional<StyleValue> grow;
    // Shrink is 1 unless given, so "flex: 2" sets grow 2 and shrink 1, while "none" sets both to
    // 0.
    std::optional<StyleValue> shrink = StyleValue{1.0f};
    if (values.size() == 1 && values[0] == "none") {
      grow = StyleValue{0.0f};
      shrink = StyleValue{0.0f};
    } else if (!values.empty() && values.size() <= 3) {
      grow = StyleValueText::Parse(StyleProperty::FlexGrow, values[0], &error);
      if (grow && values.size() >= 2) {
        shrink = StyleValueText::Parse(StyleProperty::FlexShrink, values[1], &error);
      }
    } else {
      error = "expected grow, shrink and basis";
    }
    if (!grow || !shrink) {
      Warn(offset, "declaration " + quoted + " skipped: " + error);
      return;
    }
    out.push_back({StyleProperty::FlexGrow, std::move(*grow)});
    out.push_back({StyleProperty::FlexShrink, std::move(*shrink)});
    return;
  }
  // Reached only by names that are not shorthands handled above; each of these maps to a single
  // property.
  const auto property = StylePropertyInfo::FromCssName(name);
  if (!property) {
    Warn(offset, "unknown property '" + std::string(name) + "'; skipped");
    return;
  }
  std::string error;
  auto parsed = StyleValueText::Parse(*property, value, &error);
  if (!parsed) {
    Warn(offset, "declaration " + quoted + " skipped: " + error);
    return;
  }
  out.push_back({*property, std::move(*parsed)});
}

}  // namespace platform
