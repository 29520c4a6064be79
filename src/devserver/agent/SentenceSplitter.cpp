#include "devserver/agent/SentenceSplitter.h"

#include <array>

namespace devserver {

namespace {

constexpr std::array<std::string_view, 9> kEnds = {"。", "！", "？", "；", "…",
                                                   "!",  "?",  ";",  "\n"};
constexpr std::array<std::string_view, 7> kClosers = {"”", "’", "」", "』", "）", ")", "\""};

// The length of the mark of `marks` that starts at `at`, or 0.
size_t MarkAt(std::string_view text, size_t at, const auto& marks) {
  for (std::string_view mark : marks) {
    if (text.substr(at, mark.size()) == mark) {
      return mark.size();
    }
  }
  return 0;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// True when the text holds more than spaces and marks.
bool HasWords(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    if (IsSpace(text[at])) {
      ++at;
    } else if (const size_t mark = MarkAt(text, at, kEnds) + MarkAt(text, at, kClosers)) {
      at += mark;
    } else if (text[at] == '.' || text[at] == ',' || text.substr(at, 3) == "，") {
      at += text[at] == '.' || text[at] == ',' ? 1 : 3;
    } else {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> SentenceSplitter::Feed(std::string_view text) {
  std::vector<std::string> sentences;
  pending.append(text);
  size_t at = scanned;
  while (at < pending.size()) {
    size_t mark = MarkAt(pending, at, kEnds);
    if (mark == 0 && pending[at] == '.') {
      // A full stop ends a sentence only before a space: not in "3.5" or "e.g".
      if (at + 1 == pending.size()) {
        break;
      }
      mark = IsSpace(pending[at + 1]) ? 1 : 0;
    }
    if (mark == 0) {
      ++at;
      continue;
    }
    size_t end = at + mark;
    // A run of marks ("？！", "……") and the closing quotes after them stay with the sentence
    // when they arrive with it; the sentence is not held back for them.
    while (end < pending.size()) {
      const size_t more = MarkAt(pending, end, kEnds) + MarkAt(pending, end, kClosers);
      if (more == 0) {
        break;
      }
      end += more;
    }
    if (auto sentence = Cut(end)) {
      sentences.push_back(std::move(*sentence));
    }
    at = 0;
  }
  scanned = at;
  return sentences;
}

std::optional<std::string> SentenceSplitter::Flush() {
  auto rest = Cut(pending.size());
  scanned = 0;
  return rest;
}

std::optional<std::string> SentenceSplitter::Cut(size_t end) {
  std::string_view text(pending.data(), end);
  // A closing quote that arrives after its sentence went out belongs to that one, not this.
  while (!text.empty()) {
    if (IsSpace(text.front())) {
      text.remove_prefix(1);
    } else if (const size_t closer = MarkAt(text, 0, kClosers)) {
      text.remove_prefix(closer);
    } else {
      break;
    }
  }
  while (!text.empty() && IsSpace(text.back())) {
    text.remove_suffix(1);
  }
  std::optional<std::string> sentence;
  if (HasWords(text)) {
    sentence = std::string(text);
  }
  pending.erase(0, end);
  return sentence;
}

}  // namespace devserver
