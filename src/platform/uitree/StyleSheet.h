#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/uitree/StyleRule.h"

namespace platform {

// The rules of one style sheet, indexed by what their rightmost compound needs (a name, a
// class, a type) so that matching an element looks only at rules that can apply to it.
class StyleSheet {
 public:
  explicit StyleSheet(std::string source) : source(std::move(source)) {}

  // Parses CSS text. Bad declarations and rules are skipped, as CSS does, and reported as
  // warnings naming `source` and the line; parsing never fails as a whole.
  static std::shared_ptr<StyleSheet> Parse(std::string_view text, std::string source);
  // Null, with an error logged, when the file can't be read.
  static std::shared_ptr<StyleSheet> LoadFile(const std::filesystem::path& path);

  const std::string& Source() const { return source; }
  const std::vector<StyleRule>& Rules() const { return rules; }
  // The warnings of parsing, as logged ("file:line: message").
  const std::vector<std::string>& Warnings() const { return warnings; }

  void AddRule(StyleRule rule);
  // The pseudo-states the rules ask of the elements they style, and of those elements'
  // ancestors: a change of any other state restyles nothing.
  PseudoStates SubjectStates() const { return subjectStates; }
  PseudoStates AncestorStates() const { return ancestorStates; }
  void AddWarning(std::string text) { warnings.push_back(std::move(text)); }
  // Rules that may match the element (their subject's key fits); the caller still matches.
  template <class F>
  void ForEachCandidate(std::string_view name, const std::vector<std::string>& classes,
                        std::string_view type, F&& visit) const {
    if (!name.empty()) {
      VisitBucket(byName, name, visit);
    }
    for (const std::string& c : classes) {
      VisitBucket(byClass, c, visit);
    }
    VisitBucket(byType, type, visit);
    for (uint32_t i : universal) {
      visit(rules[i]);
    }
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Index = std::unordered_map<std::string, std::vector<uint32_t>, Hash, std::equal_to<>>;

  template <class F>
  void VisitBucket(const Index& index, std::string_view key, F& visit) const {
    if (index.empty()) {
      return;
    }
    if (auto it = index.find(key); it != index.end()) {
      for (uint32_t i : it->second) {
        visit(rules[i]);
      }
    }
  }

  std::string source;
  std::vector<StyleRule> rules;
  std::vector<std::string> warnings;
  Index byName;
  Index byClass;
  Index byType;
  std::vector<uint32_t> universal;
  PseudoStates subjectStates;
  PseudoStates ancestorStates;
};

}  // namespace platform
