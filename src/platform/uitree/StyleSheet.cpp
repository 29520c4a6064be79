/*
 * Builds sheets from text or from a file and files each rule under a single lookup key. LoadFile
 * reads the bytes and passes them to Parse, whose parser calls back into AddRule for every
 * selector it accepts.
 */
#include "platform/uitree/StyleSheet.h"

#include <fstream>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/uitree/StyleSheetParser.h"

namespace platform {

std::shared_ptr<StyleSheet> StyleSheet::Parse(std::string_view text, std::string source) {
  auto sheet = std::make_shared<StyleSheet>(std::move(source));
  StyleSheetParser(*sheet, text).Run();
  return sheet;
}

std::shared_ptr<StyleSheet> StyleSheet::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Style sheet {0} could not be read", path.string());
    return nullptr;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return Parse(content.str(), path.filename().string());
}

void StyleSheet::AddRule(StyleRule rule) {
  const auto index = static_cast<uint32_t>(rules.size());
  // This reference points into rule, so the move into rules has to come last. The index is taken
  // before that push and is therefore the rule's final position.
  const StyleSelector::Compound& subject = rule.selector.Subject();
  subjectStates |= rule.selector.SubjectStates();
  ancestorStates |= rule.selector.AncestorStates();
  // One key is enough, the most selective first: "#a.b" goes under name a, ".b.c" under class b
  // only.
  if (!subject.name.empty()) {
    byName[subject.name].push_back(index);
  } else if (!subject.classes.empty()) {
    byClass[subject.classes.front()].push_back(index);
  } else if (!subject.type.empty()) {
    byType[subject.type].push_back(index);
  } else {
    universal.push_back(index);
  }
  rules.push_back(std::move(rule));
}

}  // namespace platform
