/*
 * Builds the lookup tables for punctuation cleaning once, on the first call of Get. The order in
 * the constructor matters, as each table is derived from the one before: the code point bits come
 * first, the per-byte table tests them, and the nibble filter is condensed from that. The tables
 * are only read afterwards.
 */
#include "conversation/PunctuationTable.h"

#include <unicode/uchar.h>

namespace app {

namespace {

// The marks that carry the tone of a sentence stay.
bool IsKept(UChar32 cp) {
  return cp == '!' || cp == '.' || cp == '?' || cp == '~' || cp == 0xFF01 || cp == 0xFF1F;
}

}  // namespace

const PunctuationTable& PunctuationTable::Get() {
  static const PunctuationTable table;
  return table;
}

PunctuationTable::PunctuationTable() {
  for (UChar32 cp = 0; cp <= 0xFFFF; ++cp) {
    if ((U_GET_GC_MASK(cp) & U_GC_P_MASK) != 0 && !IsKept(cp)) {
      bits[static_cast<size_t>(cp) >> 6] |= uint64_t{1} << (cp & 63);
    }
  }
  for (uint32_t byte = 0; byte < 256; ++byte) {
    if (byte < 0x80) {
      mayStart[byte] = Replaces(byte);
      sequenceLength[byte] = 1;
    } else if (byte >= 0xC0 && byte < 0xE0) {
      // A lead byte passes if any character it can begin is replaced. For three bytes, 0xE3 covers
      // 0x3000 to 0x3FFF, which includes "。" (0x3002), so it passes.
      mayStart[byte] = AnyReplaced((byte & 0x1Fu) << 6, 64);
      sequenceLength[byte] = 2;
    } else if (byte >= 0xE0 && byte < 0xF0) {
      mayStart[byte] = AnyReplaced((byte & 0x0Fu) << 12, 4096);
      sequenceLength[byte] = 3;
    } else {
      sequenceLength[byte] = byte >= 0xF0 && byte < 0xF8 ? 4 : 1;
    }
  }
  BuildNibbleFilter();
}

bool PunctuationTable::AnyReplaced(uint32_t first, uint32_t count) const {
  for (uint32_t cp = first; cp < first + count; ++cp) {
    if (Replaces(cp)) {
      return true;
    }
  }
  return false;
}

void PunctuationTable::BuildNibbleFilter() {
  std::array<uint16_t, 8> lowsOfBit{};
  int bitsUsed = 0;
  for (uint32_t high = 0; high < 16; ++high) {
    uint16_t lows = 0;
    for (uint32_t low = 0; low < 16; ++low) {
      // Bit `low` stands for the byte `high << 4 | low`: the comma, 0x2C, sets bit 12 in the set
      // of high nibble 2.
      lows |= static_cast<uint16_t>(mayStart[high << 4 | low] << low);
    }
    if (lows == 0) {
      continue;
    }
    int bit = 0;
    while (bit < bitsUsed && lowsOfBit[bit] != lows) {
      ++bit;
    }
    if (bit == bitsUsed) {
      bit = bitsUsed < 8 ? bitsUsed++ : 7;
    }
    lowsOfBit[bit] |= lows;
    highNibble[high] |= static_cast<uint8_t>(1u << bit);
  }
  for (int bit = 0; bit < bitsUsed; ++bit) {
    for (uint32_t low = 0; low < 16; ++low) {
      if (lowsOfBit[bit] >> low & 1) {
        lowNibble[low] |= static_cast<uint8_t>(1u << bit);
      }
    }
  }
}

}  // namespace app
