#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uitree/StyleRule.h"

namespace platform {

class StyleSheet;

// Reads the CSS subset into a sheet. Follows CSS error recovery: a bad declaration is dropped
// up to its ';', a rule with a bad selector is dropped with its block, an at-rule is skipped.
// Each drop is logged as a warning with the sheet's source and the line.
class StyleSheetParser {
 public:
  // `firstLine` is the line of the sheet's source on which `text` begins.
  StyleSheetParser(StyleSheet& sheet, std::string_view text, int firstLine = 1);
  void Run();

  // Declarations of a block body ("color: red; width: 10px") that starts at `bodyOffset` of the
  // text, shorthands expanded. Used for style attributes too.
  std::vector<StyleDeclaration> ParseDeclarations(std::string_view body, size_t bodyOffset);
  // The whole text as one block body.
  std::vector<StyleDeclaration> ParseAllAsDeclarations() { return ParseDeclarations(text, 0); }

 private:
  int LineAt(size_t offset) const;
  void Warn(size_t offset, const std::string& message);
  size_t SkipBlock(size_t open) const;
  void ParseDeclaration(std::string_view name, std::string_view value, size_t offset,
                        std::vector<StyleDeclaration>& out);

  StyleSheet& sheet;
  std::string text;  // comments blanked out, newlines kept
  std::vector<size_t> lineStarts;
  int firstLine;
  uint32_t nextOrder = 0;
};

}  // namespace platform
