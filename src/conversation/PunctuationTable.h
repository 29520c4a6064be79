#pragma once

#include <array>
#include <cstdint>

namespace app {

// Which characters the punctuation cleaning replaces: one bit per BMP code point, built once
// from ICU's general categories (so the set follows the installed Unicode version), and derived
// from it a filter on single bytes of UTF-8 that lets a walk skip text with nothing to replace.
class PunctuationTable {
 public:
  static const PunctuationTable& Get();

  // For code points up to 0x10000, which stands for a character that is never replaced.
  bool Replaces(uint32_t cp) const { return (bits[cp >> 6] >> (cp & 63)) & 1; }
  // False when no character this byte begins is replaced: continuation bytes, four-byte leads,
  // and the leads of blocks without punctuation, such as the CJK ideographs.
  bool MayStart(unsigned char byte) const { return mayStart[byte]; }
  // The length of the sequence this byte leads; 1 for a byte that leads none.
  uint32_t SequenceLength(unsigned char byte) const { return sequenceLength[byte]; }

  // MayStart as two 16-entry tables indexed by a byte's low and high nibble, for sixteen bytes
  // at once: a byte passes when its two entries share a bit. Each high nibble with bytes that
  // pass gets a bit for its set of low nibbles (equal sets share one); should there be more
  // than eight sets, the last bit takes the rest, which passes more bytes than MayStart and
  // stays correct because each byte that passes is then looked at exactly.
  alignas(16) std::array<uint8_t, 16> lowNibble{};
  alignas(16) std::array<uint8_t, 16> highNibble{};

 private:
  PunctuationTable();
  bool AnyReplaced(uint32_t first, uint32_t count) const;
  void BuildNibbleFilter();

  std::array<uint64_t, 0x10000 / 64 + 1> bits{};
  std::array<bool, 256> mayStart{};
  std::array<uint8_t, 256> sequenceLength{};
};

}  // namespace app
