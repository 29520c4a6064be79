#include "conversation/StringCleaner.h"

#include <unicode/uchar.h>

#include <array>
#include <cstdint>

namespace app {

namespace {

// One bit per BMP code point: set where the cleaner puts a space. Built once from ICU's
// general categories, so the set follows the Unicode version of the installed ICU.
class PunctuationTable {
 public:
  PunctuationTable() {
    for (UChar32 cp = 0; cp <= 0xFFFF; ++cp) {
      if (IsPunctuation(u_charType(cp)) && !IsKept(cp)) {
        bits[static_cast<size_t>(cp) >> 6] |= uint64_t{1} << (cp & 63);
      }
    }
  }

  bool Replaces(uint32_t cp) const { return (bits[cp >> 6] >> (cp & 63)) & 1; }

  static const PunctuationTable& Get() {
    static const PunctuationTable table;
    return table;
  }

 private:
  static bool IsPunctuation(int8_t category) {
    switch (category) {
      case U_CONNECTOR_PUNCTUATION:
      case U_DASH_PUNCTUATION:
      case U_START_PUNCTUATION:
      case U_END_PUNCTUATION:
      case U_INITIAL_PUNCTUATION:
      case U_FINAL_PUNCTUATION:
      case U_OTHER_PUNCTUATION:
        return true;
      default:
        return false;
    }
  }

  static bool IsKept(UChar32 cp) {
    return cp == '!' || cp == '.' || cp == '?' || cp == '~' || cp == 0xFF01 || cp == 0xFF1F;
  }

  std::array<uint64_t, 0x10000 / 64> bits{};
};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string StringCleaner::RemovePunctuation(const std::string& input) {
  const PunctuationTable& table = PunctuationTable::Get();
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  const size_t size = input.size();
  std::string out;
  size_t copied = 0;  // input before this offset is already in `out`
  // Sequences decode as Utf8::Next reads them (a malformed byte is one unit of its own), so the
  // unit count stays what the rest of the app measures.
  for (size_t i = 0; i < size;) {
    const unsigned char lead = bytes[i];
    size_t length = 1;
    uint32_t cp = 0x10000;  // never replaced
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      if (i + 1 < size && IsContinuation(bytes[i + 1])) {
        length = 2;
        cp = ((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu);
      }
    } else if ((lead & 0xF0) == 0xE0) {
      if (i + 2 < size && IsContinuation(bytes[i + 1]) && IsContinuation(bytes[i + 2])) {
        length = 3;
        cp = ((lead & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
      }
    } else if ((lead & 0xF8) == 0xF0) {
      if (i + 3 < size && IsContinuation(bytes[i + 1]) && IsContinuation(bytes[i + 2]) &&
          IsContinuation(bytes[i + 3])) {
        length = 4;
      }
    }
    if (cp < 0x10000 && table.Replaces(cp)) {
      if (out.empty()) {
        out.reserve(size);
      }
      out.append(input, copied, i - copied);
      out += ' ';
      copied = i + length;
    }
    i += length;
  }
  if (copied == 0) {
    return input;
  }
  out.append(input, copied, size - copied);
  return out;
}

std::optional<std::string> StringCleaner::RemovePunctuation(
    const std::optional<std::string>& input) {
  if (!input || input->empty()) {
    return input;
  }
  return RemovePunctuation(*input);
}

}  // namespace app
