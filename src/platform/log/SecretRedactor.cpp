/*
 * Replaces pieces of registered secrets in a text with a mark, even where just part of a secret
 * appears. Add indexes each window of kShortestPiece characters by its hash; Redact rolls the same
 * hash along the text, and MatchAt compares characters where the hashes meet. Both sides must hash
 * alike, or matches are missed.
 */
#include "platform/log/SecretRedactor.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint64_t kBase = 1099511628211ull;
constexpr std::string_view kRedacted = "***";

uint64_t Power(size_t exponent) {
  uint64_t result = 1;
  for (size_t i = 0; i < exponent; ++i) {
    result *= kBase;
  }
  return result;
}

// Weight of a window's oldest character in its hash, needed to take that character out again.
// Unsigned overflow wraps, which keeps this arithmetic consistent.
const uint64_t kTopPower = Power(SecretRedactor::kShortestPiece - 1);

uint64_t HashOf(std::string_view window) {
  uint64_t hash = 0;
  for (char c : window) {
    hash = hash * kBase + static_cast<unsigned char>(c);
  }
  return hash;
}

}  // namespace

void SecretRedactor::Add(const std::string& secret) {
  // A shorter secret is not stored; its Remove then finds nothing, so paired calls still balance.
  if (secret.size() < kShortestSecret) {
    return;
  }
  for (Secret& known : secrets) {
    if (known.text == secret) {
      ++known.uses;
      return;
    }
  }
  Secret entry{secret, 1, {}};
  for (size_t i = 0; i + kShortestPiece <= secret.size(); ++i) {
    entry.windows[HashOf(std::string_view(secret).substr(i, kShortestPiece))].push_back(i);
  }
  secrets.push_back(std::move(entry));
}

void SecretRedactor::Remove(const std::string& secret) {
  for (auto it = secrets.begin(); it != secrets.end(); ++it) {
    if (it->text == secret) {
      if (--it->uses == 0) {
        secrets.erase(it);
      }
      return;
    }
  }
}

size_t SecretRedactor::MatchAt(const Secret& secret, std::string_view text, size_t at,
                               uint64_t hash) {
  const auto found = secret.windows.find(hash);
  if (found == secret.windows.end()) {
    return 0;
  }
  size_t longest = 0;
  // A window can occur several times in a secret, so each offset is tried and the longest match
  // wins. Comparing the characters also rules out mere hash collisions.
  for (size_t offset : found->second) {
    size_t length = 0;
    while (offset + length < secret.text.size() && at + length < text.size() &&
           secret.text[offset + length] == text[at + length]) {
      ++length;
    }
    longest = std::max(longest, length);
  }
  return longest >= kShortestPiece ? longest : 0;
}

std::string SecretRedactor::Redact(std::string text) const {
  for (const Secret& secret : secrets) {
    // Tested for each secret, as an earlier replacement may have shortened the text.
    if (text.size() < kShortestPiece) {
      return text;
    }
    std::string out;
    bool changed = false;
    size_t copied = 0;
    uint64_t hash = HashOf(std::string_view(text).substr(0, kShortestPiece));
    size_t at = 0;
    while (true) {
      const size_t length = MatchAt(secret, text, at, hash);
      if (length > 0) {
        out.append(text, copied, at - copied);
        out.append(kRedacted);
        changed = true;
        at += length;
        copied = at;
        if (at + kShortestPiece > text.size()) {
          break;
        }
        // The window has jumped past the whole match, so its hash is computed afresh instead of
        // rolled.
        hash = HashOf(std::string_view(text).substr(at, kShortestPiece));
        continue;
      }
      if (at + kShortestPiece >= text.size()) {
        break;
      }
      // Drops the oldest character, shifts, and adds the next. In base 10 with windows of 3,
      // moving from 123 on to a 4 gives (123 - 1 * 100) * 10 + 4 = 234.
      hash = (hash - static_cast<unsigned char>(text[at]) * kTopPower) * kBase +
             static_cast<unsigned char>(text[at + kShortestPiece]);
      ++at;
    }
    if (changed) {
      out.append(text, copied, std::string::npos);
      text = std::move(out);
    }
  }
  return text;
}

}  // namespace platform
