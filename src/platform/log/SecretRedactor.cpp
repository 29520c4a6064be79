/*
 * Finds pieces of known secrets by sliding an eight-byte window over the text with a rolling hash.
 * Add stores the hashes of a secret's windows in its Bloom filter; Redact asks the filter first
 * and lets MatchAt compare real characters only on a hit. HashOf, the rolling updates and
 * kTopPower must agree on base and window length, or pieces would go unnoticed.
 */
#include "platform/log/SecretRedactor.h"

#include <algorithm>

namespace platform {

namespace {

// Hash arithmetic wraps modulo 2^64 throughout, which keeps the rolling subtraction exact.
constexpr uint64_t kBase = 1099511628211ull;
constexpr std::string_view kRedacted = "***";
// About 16 filter bits per window keep false hits below one in a hundred.
constexpr size_t kBitsPerWindow = 16;
constexpr unsigned kFewestBitsLog2 = 9;
constexpr unsigned kMostBitsLog2 = 18;
static_assert((size_t{1} << kMostBitsLog2) / 8 == SecretRedactor::kMaxFilterBytes);

uint64_t Power(size_t exponent) {
  uint64_t result = 1;
  for (size_t i = 0; i < exponent; ++i) {
    result *= kBase;
  }
  return result;
}

// The weight of a window's oldest byte, kBase to the seventh, needed to take that byte out again.
const uint64_t kTopPower = Power(SecretRedactor::kShortestPiece - 1);

uint64_t HashOf(std::string_view window) {
  uint64_t hash = 0;
  for (char c : window) {
    hash = hash * kBase + static_cast<unsigned char>(c);
  }
  return hash;
}

// Two filter positions from one window hash, from the top bits of two multiplicative mixes.
uint64_t FirstBit(uint64_t hash, unsigned bitsLog2) {
  return (hash * 0x9e3779b97f4a7c15ull) >> (64 - bitsLog2);
}

uint64_t SecondBit(uint64_t hash, unsigned bitsLog2) {
  return ((hash ^ (hash >> 29)) * 0xc2b2ae3d27d4eb4full) >> (64 - bitsLog2);
}

}  // namespace

void SecretRedactor::Secret::Note(uint64_t hash) {
  for (const uint64_t bit : {FirstBit(hash, bitsLog2), SecondBit(hash, bitsLog2)}) {
    filter[bit / 64] |= uint64_t{1} << (bit % 64);
  }
}

// False is certain, true is only a maybe that MatchAt must settle.
bool SecretRedactor::Secret::MayHold(uint64_t hash) const {
  for (const uint64_t bit : {FirstBit(hash, bitsLog2), SecondBit(hash, bitsLog2)}) {
    if ((filter[bit / 64] & (uint64_t{1} << (bit % 64))) == 0) {
      return false;
    }
  }
  return true;
}

void SecretRedactor::Add(const std::string& secret) {
  if (secret.size() < kShortestSecret) {
    return;
  }
  for (Secret& known : secrets) {
    if (known.text == secret) {
      // Counted, so a secret added twice stays in force until its second Remove.
      ++known.uses;
      return;
    }
  }
  Secret entry{secret, 1, {}, kFewestBitsLog2};
  const size_t windows = secret.size() - kShortestPiece + 1;
  // A 100-character secret has 93 windows and wants 1488 bits, so it gets 2048. At the cap of 2^18
  // bits longer secrets only cause more false hits, not misses.
  while (entry.bitsLog2 < kMostBitsLog2 &&
         (size_t{1} << entry.bitsLog2) < windows * kBitsPerWindow) {
    ++entry.bitsLog2;
  }
  entry.filter.assign((size_t{1} << entry.bitsLog2) / 64, 0);
  const std::string_view text = entry.text;
  uint64_t hash = HashOf(text.substr(0, kShortestPiece));
  for (size_t i = 0;; ++i) {
    entry.Note(hash);
    if (i + kShortestPiece >= text.size()) {
      break;
    }
    // Slides the window by one: the oldest byte leaves, the rest move up one power, the next byte
    // enters.
    hash = (hash - static_cast<unsigned char>(text[i]) * kTopPower) * kBase +
           static_cast<unsigned char>(text[i + kShortestPiece]);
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

size_t SecretRedactor::MatchAt(const Secret& secret, std::string_view text, size_t at) {
  const std::string_view own = secret.text;
  const std::string_view window = text.substr(at, kShortestPiece);
  size_t longest = 0;
  // The window may occur in the secret more than once, so each place is tried for the longest run.
  for (size_t offset = own.find(window); offset != std::string_view::npos;
       offset = own.find(window, offset + 1)) {
    size_t length = kShortestPiece;
    while (offset + length < own.size() && at + length < text.size() &&
           own[offset + length] == text[at + length]) {
      ++length;
    }
    longest = std::max(longest, length);
    // No later offset can give a longer run.
    if (longest >= own.size() - offset || at + longest == text.size()) {
      break;
    }
  }
  return longest;
}

std::string SecretRedactor::Redact(std::string text) const {
  for (const Secret& secret : secrets) {
    // Checked for each secret, because an earlier one may have shortened the text to less than a
    // window.
    if (text.size() < kShortestPiece) {
      return text;
    }
    std::string out;
    bool changed = false;
    size_t copied = 0;
    uint64_t hash = HashOf(std::string_view(text).substr(0, kShortestPiece));
    size_t at = 0;
    while (true) {
      // With the secret "abcdefghij", the text "x=cdefghij;" hits at 2 with length 8 and becomes
      // "x=***;".
      const size_t length = secret.MayHold(hash) ? MatchAt(secret, text, at) : 0;
      if (length > 0) {
        out.append(text, copied, at - copied);
        out.append(kRedacted);
        changed = true;
        at += length;
        copied = at;
        if (at + kShortestPiece > text.size()) {
          break;
        }
        // The window jumped past the match, so its hash is computed afresh instead of rolled.
        hash = HashOf(std::string_view(text).substr(at, kShortestPiece));
        continue;
      }
      if (at + kShortestPiece >= text.size()) {
        break;
      }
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
