#include "conversation/StringCleaner.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "conversation/PunctuationTable.h"

// The 16-byte filter: SSSE3 on x86-64 (chosen at run time), NEON on little-endian AArch64 (part
// of every such processor, so chosen at compile time), the scalar loop elsewhere.
#if defined(__x86_64__)
#define COMPANION_FILTER_SSSE3 1
#include <immintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON) && defined(__ORDER_LITTLE_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define COMPANION_FILTER_NEON 1
#include <arm_neon.h>
#endif

namespace app {

namespace {

// The text is cleaned a chunk at a time in two passes: the first finds the bytes that may begin
// a replaced character, the second copies the text between them and looks at each exactly.
// Neither pass waits on a lookup to know where to read next, and the first has no branch that
// depends on the text, so the walk runs at the speed of its loads.
constexpr size_t kChunk = 4096;
// The first pass writes up to this many positions past the ones it found.
constexpr size_t kSpare = 4;
// The output's room past the input's end: spans are copied in whole blocks of this size.
constexpr size_t kBlock = 128;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Where the walk is: the next byte to read and the next to write.
struct Cursor {
  size_t in;
  char* out;
};

// Four bytes as one word, the first in the low byte, whatever the processor's byte order.
inline uint32_t LoadLow32(const unsigned char* from) {
  uint32_t word;
  std::memcpy(&word, from, 4);
  if constexpr (std::endian::native == std::endian::big) {
    word = __builtin_bswap32(word);
  }
  return word;
}

inline void StoreLow32(char* to, uint32_t word) {
  if constexpr (std::endian::native == std::endian::big) {
    word = __builtin_bswap32(word);
  }
  std::memcpy(to, &word, 4);
}

// The character at `at.in`, decoded as Utf8::Next reads it (a malformed byte is one unit of its
// own), so that the unit count stays what the rest of the app measures: written as a space when
// the table replaces it, else as it is (as four bytes, whatever its length, when the input has
// them).
Cursor CleanOne(const PunctuationTable& table, const unsigned char* in, size_t size, Cursor at) {
  const size_t i = at.in;
  const unsigned char lead = in[i];
  const uint32_t length = table.SequenceLength(lead);
  uint32_t taken = 1;
  uint32_t cp = 0x10000;  // never replaced
  if (i + 4 <= size) {
    // Without branches: a mispredicted one costs more than computing every case.
    const uint32_t word = LoadLow32(in + i);
    static constexpr uint32_t kNeeded[5] = {0, 0, 0xC000, 0xC0C000, 0xC0C0C000};
    static constexpr uint32_t kPattern[5] = {0, 0, 0x8000, 0x808000, 0x80808000};
    const bool wellFormed = (word & kNeeded[length]) == kPattern[length];
    const uint32_t b1 = (word >> 8) & 0x3F;
    const uint32_t b2 = (word >> 16) & 0x3F;
    const uint32_t two = ((lead & 0x1Fu) << 6) | b1;
    const uint32_t three = ((lead & 0x0Fu) << 12) | (b1 << 6) | b2;
    cp = length == 1 ? lead : length == 2 ? two : length == 3 ? three : 0x10000;
    cp = wellFormed ? cp : 0x10000;
    taken = wellFormed ? length : 1;
    const bool replaced = table.Replaces(cp);
    const uint32_t written = replaced ? 0x20u : word;
    StoreLow32(at.out, written);
    return {i + taken, at.out + (replaced ? 1 : taken)};
  }
  if (length == 1) {
    cp = lead;
  } else if (i + length <= size) {
    bool wellFormed = true;
    for (uint32_t k = 1; k < length; ++k) {
      wellFormed = wellFormed && IsContinuation(in[i + k]);
    }
    if (wellFormed) {
      taken = wellFormed ? length : 1;
      cp = length == 2   ? ((lead & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu)
           : length == 3 ? ((lead & 0x0Fu) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu)
                         : 0x10000;
    }
  }
  if (table.Replaces(cp)) {
    *at.out = ' ';
    return {i + taken, at.out + 1};
  }
  std::memcpy(at.out, in + i, taken);
  return {i + taken, at.out + taken};
}

// Writes the offsets of the bytes in [from, to) that pass the filter; returns their count.
size_t FindScalar(const PunctuationTable& table, const unsigned char* in, size_t from, size_t to,
                  uint32_t* found) {
  size_t count = 0;
  for (size_t i = from; i < to; ++i) {
    found[count] = static_cast<uint32_t>(i);
    count += table.MayStart(in[i]) ? 1 : 0;
  }
  return count;
}

// Writes the positions of the set bits of a 64-byte group that starts at `base` and returns
// their count. The first four positions are written whether or not they exist, so that only a
// group with more than four (rare in text) takes a branch.
[[gnu::always_inline]] inline size_t WriteGroup(uint64_t bits, uint32_t base, uint32_t* slots) {
  const auto passing = static_cast<size_t>(__builtin_popcountll(bits));
  for (int k = 0; k < 4; ++k) {
    // The top bit stands in when none is left: a position past the count, never read.
    slots[k] = base + static_cast<uint32_t>(__builtin_ctzll(bits | uint64_t{1} << 63));
    bits &= bits - 1;
  }
  if (passing > 4) [[unlikely]] {
    for (size_t k = 4; bits != 0; ++k) {
      slots[k] = base + static_cast<uint32_t>(__builtin_ctzll(bits));
      bits &= bits - 1;
    }
  }
  return passing;
}

#if defined(COMPANION_FILTER_SSSE3)
__attribute__((target("ssse3,popcnt,bmi"))) inline uint64_t Passing16(const __m128i block,
                                                                      __m128i lowTable,
                                                                      __m128i highTable) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i low = _mm_shuffle_epi8(lowTable, _mm_and_si128(block, nibble));
  const __m128i high = _mm_shuffle_epi8(highTable, _mm_and_si128(_mm_srli_epi16(block, 4), nibble));
  const __m128i none = _mm_cmpeq_epi8(_mm_and_si128(low, high), _mm_setzero_si128());
  return static_cast<uint16_t>(~_mm_movemask_epi8(none));
}

// Sixty-four bytes at a time.
__attribute__((target("ssse3,popcnt,bmi"))) size_t FindBlocks(const PunctuationTable& table,
                                                              const unsigned char* in, size_t from,
                                                              size_t to, uint32_t* found) {
  const __m128i lowTable = _mm_load_si128(reinterpret_cast<const __m128i*>(table.lowNibble.data()));
  const __m128i highTable =
      _mm_load_si128(reinterpret_cast<const __m128i*>(table.highNibble.data()));
  const auto load = [in](size_t offset) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + offset));
  };
  size_t count = 0;
  size_t i = from;
  for (; i + 64 <= to; i += 64) {
    const uint64_t bits = Passing16(load(i), lowTable, highTable) |
                          Passing16(load(i + 16), lowTable, highTable) << 16 |
                          Passing16(load(i + 32), lowTable, highTable) << 32 |
                          Passing16(load(i + 48), lowTable, highTable) << 48;
    count += WriteGroup(bits, static_cast<uint32_t>(i), found + count);
  }
  return count + FindScalar(table, in, i, to, found + count);
}

#elif defined(COMPANION_FILTER_NEON)
// The same nibble lookup with TBL. NEON has no byte mask to bits, so each passing byte keeps
// one bit of its place in eight and three pairwise additions fold 64 bytes into 64 bits.
inline uint64_t Passing64(const unsigned char* in, uint8x16_t lowTable, uint8x16_t highTable) {
  static constexpr uint8_t kPlace[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t place = vld1q_u8(kPlace);
  const uint8x16_t nibble = vdupq_n_u8(0x0F);
  const auto passing16 = [&](const unsigned char* at) {
    const uint8x16_t block = vld1q_u8(at);
    const uint8x16_t low = vqtbl1q_u8(lowTable, vandq_u8(block, nibble));
    const uint8x16_t high = vqtbl1q_u8(highTable, vshrq_n_u8(block, 4));
    return vandq_u8(vtstq_u8(low, high), place);
  };
  const uint8x16_t half = vpaddq_u8(passing16(in), passing16(in + 16));
  const uint8x16_t otherHalf = vpaddq_u8(passing16(in + 32), passing16(in + 48));
  uint8x16_t folded = vpaddq_u8(half, otherHalf);
  folded = vpaddq_u8(folded, folded);
  return vgetq_lane_u64(vreinterpretq_u64_u8(folded), 0);
}

size_t FindBlocks(const PunctuationTable& table, const unsigned char* in, size_t from, size_t to,
                  uint32_t* found) {
  const uint8x16_t lowTable = vld1q_u8(table.lowNibble.data());
  const uint8x16_t highTable = vld1q_u8(table.highNibble.data());
  size_t count = 0;
  size_t i = from;
  for (; i + 64 <= to; i += 64) {
    count +=
        WriteGroup(Passing64(in + i, lowTable, highTable), static_cast<uint32_t>(i), found + count);
  }
  return count + FindScalar(table, in, i, to, found + count);
}

#endif

// Copies [from, to) of the input; whole blocks while the input has them (what lands past the
// span is written over later).
[[gnu::always_inline]] inline char* CopySpan(const unsigned char* in, size_t size, size_t from,
                                             size_t to, char* out) {
  const size_t length = to - from;
  if (from + kBlock <= size) {
    std::memcpy(out, in + from, kBlock);
    if (length > kBlock) [[unlikely]] {
      std::memcpy(out + kBlock, in + from + kBlock, length - kBlock);
    }
  } else {
    std::memcpy(out, in + from, length);
  }
  return out + length;
}

using FindFunction = size_t (*)(const PunctuationTable&, const unsigned char*, size_t, size_t,
                                uint32_t*);

// The whole walk, compiled once for every machine and once more where wider registers make the
// copies cheaper (about a sixth less time on the development machine).
[[gnu::always_inline]] inline char* Walk(const PunctuationTable& table, FindFunction find,
                                         const unsigned char* in, size_t size, char* out) {
  Cursor at{0, out};
  std::array<uint32_t, kChunk + kSpare> found;
  for (size_t chunk = 0; chunk < size; chunk += kChunk) {
    const size_t end = chunk + kChunk < size ? chunk + kChunk : size;
    const size_t count = find(table, in, chunk, end, found.data());
    for (size_t k = 0; k < count; ++k) {
      // Inside a character just taken whole: never for a byte the filter passes (such bytes
      // begin characters), kept so that a wider filter stays correct.
      if (found[k] < at.in) [[unlikely]] {
        continue;
      }
      at.out = CopySpan(in, size, at.in, found[k], at.out);
      at.in = found[k];
      at = CleanOne(table, in, size, at);
    }
  }
  return CopySpan(in, size, at.in, size, at.out);
}

char* WalkPlain(const PunctuationTable& table, FindFunction find, const unsigned char* in,
                size_t size, char* out) {
  return Walk(table, find, in, size, out);
}

#if defined(COMPANION_FILTER_SSSE3)
__attribute__((target("avx2,popcnt,bmi"))) char* WalkWide(const PunctuationTable& table,
                                                          FindFunction find,
                                                          const unsigned char* in, size_t size,
                                                          char* out) {
  return Walk(table, find, in, size, out);
}
#endif

// The best of the walks this processor runs, chosen once.
struct WalkChoice {
  FindFunction find = FindScalar;
  char* (*walk)(const PunctuationTable&, FindFunction, const unsigned char*, size_t,
                char*) = WalkPlain;

  WalkChoice() {
#if defined(COMPANION_FILTER_SSSE3)
    const bool bits = __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
    if (bits && __builtin_cpu_supports("ssse3")) {
      find = FindBlocks;
    }
    if (bits && __builtin_cpu_supports("avx2")) {
      walk = WalkWide;
    }
#elif defined(COMPANION_FILTER_NEON)
    find = FindBlocks;
#endif
  }

  static const WalkChoice& Get() {
    static const WalkChoice choice;
    return choice;
  }
};

}  // namespace

std::string StringCleaner::RemovePunctuation(const std::string& input) {
  const PunctuationTable& table = PunctuationTable::Get();
  const WalkChoice& choice = WalkChoice::Get();
  const size_t size = input.size();
  // A replacement never makes the text longer.
  std::string cleaned(size + kBlock, '\0');
  const char* end =
      choice.walk(table, choice.find, reinterpret_cast<const unsigned char*>(input.data()), size,
                  cleaned.data());
  cleaned.resize(static_cast<size_t>(end - cleaned.data()));
  return cleaned;
}

std::optional<std::string> StringCleaner::RemovePunctuation(
    const std::optional<std::string>& input) {
  if (!input || input->empty()) {
    return input;
  }
  return RemovePunctuation(*input);
}

}  // namespace app
