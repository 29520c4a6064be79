/*
 * Reads colours from hex, function or name syntax into channels from 0 to 1, and writes them back
 * as rgba(). The parsers report failure as an empty result without a reason; only the public Parse
 * turns that into an error message. Matching is case-sensitive for names and function prefixes.
 */
#include "platform/uitree/StyleColorText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/log/LogValue.h"
#include "platform/text/Hex.h"
#include "platform/uitree/CssMessage.h"
#include "platform/uitree/CssNumber.h"
#include "platform/uitree/CssSpace.h"

namespace platform {

namespace {

std::optional<StyleColor> ParseHex(std::string_view hex) {
  // Alpha starts at 1, so forms without an alpha digit are opaque.
  std::array<float, 4> channels{0, 0, 0, 1};
  for (char c : hex) {
    // Checked up front, so the arithmetic below never meets a negative digit value.
    if (Hex::DigitValue(c) < 0) {
      return std::nullopt;
    }
  }
  if (hex.size() == 3 || hex.size() == 4) {
    for (size_t i = 0; i < hex.size(); ++i) {
      // Multiplying by 17 repeats the digit: 8 becomes 0x88, or 136, and f becomes 255.
      channels[i] = static_cast<float>(Hex::DigitValue(hex[i]) * 17) / 255.0f;
    }
  } else if (hex.size() == 6 || hex.size() == 8) {
    for (size_t i = 0; i < hex.size() / 2; ++i) {
      // Two digits form one byte: 80 gives 8 * 16 + 0 = 128, about 0.502.
      channels[i] =
          static_cast<float>(Hex::DigitValue(hex[2 * i]) * 16 + Hex::DigitValue(hex[2 * i + 1])) /
          255.0f;
    }
  } else {
    return std::nullopt;
  }
  return StyleColor{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<StyleColor> ParseRgbFunction(std::string_view text) {
  const bool withAlpha = text.starts_with("rgba(");
  if (!withAlpha && !text.starts_with("rgb(")) {
    return std::nullopt;
  }
  if (text.back() != ')') {
    return std::nullopt;
  }
  std::string_view inner = text.substr(withAlpha ? 5 : 4);
  inner.remove_suffix(1);
  std::vector<std::string_view> args;
  size_t start = 0;
  // Runs one step past the end so that the last argument, which no comma follows, is collected
  // too. Empty arguments are kept and fail as numbers below.
  for (size_t i = 0; i <= inner.size(); ++i) {
    if (i == inner.size() || inner[i] == ',') {
      args.push_back(CssSpace::Trim(inner.substr(start, i - start)));
      start = i + 1;
    }
  }
  // The count must match the name: rgb() takes no alpha and rgba() requires it.
  if (args.size() != (withAlpha ? 4u : 3u)) {
    return std::nullopt;
  }
  std::array<float, 4> channels{0, 0, 0, 1};
  for (size_t i = 0; i < args.size(); ++i) {
    float number = 0;
    std::string_view unit;
    if (!CssNumber::Split(args[i], number, unit)) {
      return std::nullopt;
    }
    if (i < 3) {
      if (unit == "%") {
        // Percentages move to the 0-255 scale first, so 50% becomes 127.5 and then 0.5.
        number = number * 255.0f / 100.0f;
      } else if (!unit.empty()) {
        return std::nullopt;
      }
      channels[i] = std::clamp(number, 0.0f, 255.0f) / 255.0f;
    } else {
      if (unit == "%") {
        number /= 100.0f;
      } else if (!unit.empty()) {
        return std::nullopt;
      }
      // Alpha is already on the 0-1 scale, so 0.5 and 50% mean the same. Out-of-range values are
      // clamped, not rejected.
      channels[i] = std::clamp(number, 0.0f, 1.0f);
    }
  }
  return StyleColor{channels[0], channels[1], channels[2], channels[3]};
}

// Rounding hides float noise, while a channel of 0.5 still prints as 127.5.
std::string FormatChannel(float channel) {
  // Channels print on the 0-255 scale CSS reads, to two decimals at most.
  const float scaled = std::round(channel * 255.0f * 100.0f) / 100.0f;
  return LogText(scaled);
}

std::optional<StyleColor> ParseColor(std::string_view text) {
  // The text must not be empty, because its first character is read here.
  if (text.front() == '#') {
    return ParseHex(text.substr(1));
  }
  // No colour name starts with rgb, so a malformed function can fail here without trying the
  // names.
  if (text.starts_with("rgb")) {
    return ParseRgbFunction(text);
  }
  static const std::vector<std::pair<std::string_view, StyleColor>> names{
      {"transparent", StyleColor::Clear()},
      {"white", StyleColor::White()},
      {"black", StyleColor::Black()},
      {"red", {1, 0, 0, 1}},
      {"green", {0, 128.0f / 255.0f, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},
      {"gray", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1}},
      {"grey", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1}},
  };
  for (const auto& [name, color] : names) {
    if (name == text) {
      return color;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<StyleColor> StyleColorText::Parse(std::string_view text, std::string& error) {
  if (auto color = ParseColor(text)) {
    return color;
  }
  error = CssMessage::Quoted(text, " is not a colour");
  return std::nullopt;
}

std::string StyleColorText::Format(const StyleColor& c) {
  // Alpha stays on the 0-1 scale, as the parser expects.
  return "rgba(" + FormatChannel(c.r) + ", " + FormatChannel(c.g) + ", " + FormatChannel(c.b) +
         ", " + LogText(c.a) + ")";
}

}  // namespace platform
