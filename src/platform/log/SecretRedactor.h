#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The secrets in force (an access token, room tokens), and text with every piece of them cut
// out: the whole secret, or any run of at least kShortestPiece of its characters (a secret cut
// short by a line limit or a quote), becomes "***". Secrets shorter than kShortestSecret are
// not kept: they would match ordinary text. Each secret costs its own bytes and a filter of at
// most kMaxFilterBytes, whatever its length. Not thread-safe; its owner locks.
class SecretRedactor {
 public:
  static constexpr size_t kShortestSecret = 8;
  static constexpr size_t kShortestPiece = 8;
  static constexpr size_t kMaxFilterBytes = 32 * 1024;

  void Add(const std::string& secret);
  void Remove(const std::string& secret);
  bool Empty() const { return secrets.empty(); }

  std::string Redact(std::string text) const;

 private:
  struct Secret {
    std::string text;
    int uses = 0;
    // A Bloom filter of the hashes of its kShortestPiece-long windows: a window of the text that
    // misses it is no piece of the secret, one that hits is looked for in the secret itself.
    std::vector<uint64_t> filter;
    unsigned bitsLog2 = 0;

    void Note(uint64_t hash);
    bool MayHold(uint64_t hash) const;
  };
  // The longest run that starts at text[at] and matches the secret somewhere; 0 when none of
  // kShortestPiece characters does.
  static size_t MatchAt(const Secret& secret, std::string_view text, size_t at);

  std::vector<Secret> secrets;
};

}  // namespace platform
