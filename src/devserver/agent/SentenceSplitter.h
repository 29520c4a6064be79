#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// Cuts a reply that arrives a few characters at a time into sentences, each one as soon as the
// mark that ends it has arrived: 。！？；… and their ASCII kin, a line break, with the closing
// quotes and brackets that follow the mark in the same piece (a full stop ends one only before a
// space). Spaces around a sentence and closing quotes at its start, which belong to the one
// before, are dropped, and so are sentences of nothing but spaces and marks.
class SentenceSplitter {
 public:
  std::vector<std::string> Feed(std::string_view text);
  // What is left once the reply has ended.
  std::optional<std::string> Flush();

 private:
  std::optional<std::string> Cut(size_t end);

  std::string pending;
  // Where the search for the next mark resumes.
  size_t scanned = 0;
};

}  // namespace devserver
