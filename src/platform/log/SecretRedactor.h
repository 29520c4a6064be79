#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// The secrets in force (an access token, room tokens), and text with every piece of them cut
// out: the whole secret, or any run of at least kShortestPiece of its characters (a secret cut
// short by a line limit or a quote), becomes "***". Secrets shorter than kShortestSecret are
// not kept: they would match ordinary text. Not thread-safe; its owner locks.
class SecretRedactor {
 public:
  static constexpr size_t kShortestSecret = 8;
  static constexpr size_t kShortestPiece = 8;

  void Add(const std::string& secret);
  void Remove(const std::string& secret);
  bool Empty() const { return secrets.empty(); }

  std::string Redact(std::string text) const;

 private:
  struct Secret {
    std::string text;
    int uses = 0;
    // Rolling hashes of every kShortestPiece-long window, to find a piece in one pass.
    std::unordered_map<uint64_t, std::vector<size_t>> windows;
  };
  // The longest run that starts at text[at] and matches the secret somewhere; 0 when none of
  // kShortestPiece characters does.
  static size_t MatchAt(const Secret& secret, std::string_view text, size_t at, uint64_t hash);

  std::vector<Secret> secrets;
};

}  // namespace platform
