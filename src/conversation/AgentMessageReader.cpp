#include "conversation/AgentMessageReader.h"

#include <simdjson.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "conversation/BotExitMessage.h"
#include "net/JsonRecord.h"
#include "platform/text/JsonDepth.h"

namespace app {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// A whole number in T's range, or nothing. Doubles are range-checked before the cast, which is
// undefined outside it.
template <class T>
std::optional<T> WholeNumber(const element& value) {
  switch (value.type()) {
    case element_type::INT64: {
      const int64_t n = value.get_int64().value_unsafe();
      if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) {
        return std::nullopt;
      }
      return static_cast<T>(n);
    }
    case element_type::UINT64: {
      const uint64_t n = value.get_uint64().value_unsafe();
      // simdjson reports this type for integers too large for int64_t, so a signed T of up to 64
      // bits gets nothing here.
      if (n > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
        return std::nullopt;
      }
      return static_cast<T>(n);
    }
    case element_type::DOUBLE: {
      const double d = value.get_double().value_unsafe();
      // For int32_t the bound is 2^31, which a double holds exactly, unlike the maximum of
      // int64_t; hence the upper test excludes it.
      const double bound = std::ldexp(1.0, std::numeric_limits<T>::digits);
      // The range test is written negated so that NaN fails it too. For int32_t, 3.0 gives 3,
      // while 3.5 and 2147483648.0 give nothing.
      if (!(d >= -bound && d < bound) || d != std::trunc(d)) {
        return std::nullopt;
      }
      return static_cast<T>(d);
    }
    default:
      return std::nullopt;
  }
}

// Declared ahead because Assign and ReadRecord call each other for nested records.
template <class T>
void ReadRecord(const object& in, T& record);

// Fills one field from a member; a member of another kind empties it.
template <class T>
void Assign(const element& value, T& field) {
  if constexpr (std::is_same_v<T, std::string>) {
    std::string_view text;
    field = value.get(text) == simdjson::SUCCESS ? std::string(text) : std::string();
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    std::string_view text;
    if (value.get(text) == simdjson::SUCCESS) {
      field = std::string(text);
    } else {
      field.reset();
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    bool flag = false;
    field = value.get(flag) == simdjson::SUCCESS && flag;
  } else if constexpr (std::is_integral_v<T>) {
    field = WholeNumber<T>(value).value_or(T{});
  } else if constexpr (detail::IsOptional<T>::value) {
    object nested;
    if (value.get(nested) == simdjson::SUCCESS) {
      typename T::value_type record{};
      ReadRecord(nested, record);
      field = std::move(record);
    } else {
      field.reset();
    }
  } else {
    static_assert(std::is_same_v<T, void>, "no lenient reading for this field type");
  }
}

template <class T>
void ReadRecord(const object& in, T& record) {
  // Members are applied in document order and unknown names are ignored; fields without a member
  // keep what the record held. A later duplicate wins even when it is of the wrong kind, so an
  // integer field given 1 and then "x" ends as 0.
  for (const auto member : in) {
    record.Visit([&](const char* name, auto& field) {
      if (member.key == name) {
        Assign(member.value, field);
      }
    });
  }
}

// The later of repeated members counts, as it does for every record.
std::optional<element> Member(const object& in, std::string_view name) {
  std::optional<element> found;
  // The loop runs to the end because simdjson's own lookup by key would return the first match.
  for (const auto member : in) {
    if (member.key == name) {
      found = member.value;
    }
  }
  return found;
}

// The code unit of the escape `\uXXXX` starting at `at`, or nothing when it is not one.
std::optional<uint16_t> UnicodeEscape(std::string_view text, size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
    return std::nullopt;
  }
  uint16_t unit = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    unit = static_cast<uint16_t>(unit << 4);
    if (c >= '0' && c <= '9') {
      unit = static_cast<uint16_t>(unit | (c - '0'));
    } else if (c >= 'a' && c <= 'f') {
      unit = static_cast<uint16_t>(unit | (c - 'a' + 10));
    } else if (c >= 'A' && c <= 'F') {
      unit = static_cast<uint16_t>(unit | (c - 'A' + 10));
    } else {
      return std::nullopt;
    }
  }
  return unit;
}

bool IsHighSurrogate(uint16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(uint16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The agent's replies are cut wherever it was interrupted, at times inside an emoji: an escaped
// surrogate without its other half, which the parser refuses. Each such escape inside a string
// becomes "\uFFFD" (as long as the escape, so the text is rewritten in place); a high and low
// pair is kept. Text with nothing to repair is returned as it is, without a copy.
std::string_view RepairLoneSurrogates(std::string_view text, std::string& repaired) {
  if (text.find("\\u") == std::string_view::npos) {
    return text;
  }
  // JSON has backslashes only in strings (one elsewhere is refused whatever follows), so every
  // backslash starts an escape and no string boundary needs to be tracked.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      continue;
    }
    const auto unit = UnicodeEscape(text, i);
    if (!unit) {
      ++i;  // a one-letter escape, such as an escaped backslash: its letter is no escape
      continue;
    }
    const auto next = UnicodeEscape(text, i + 6);
    if (IsHighSurrogate(*unit) && next && IsLowSurrogate(*next)) {
      i += 11;  // a whole pair
      continue;
    }
    if (IsHighSurrogate(*unit) || IsLowSurrogate(*unit)) {
      if (repaired.empty()) {
        repaired.assign(text);
      }
      repaired.replace(i, 6, "\\uFFFD");
    }
    i += 5;
  }
  return repaired.empty() ? text : std::string_view(repaired);
}

AgentMessage Unreadable(std::string error) {
  AgentMessage message;
  message.kind = AgentMessage::Kind::Unreadable;
  message.error = std::move(error);
  return message;
}

AgentMessage ReadSubtitle(const object& root) {
  const auto data = Member(root, "data");
  simdjson::dom::array entries;
  if (!data || data->get(entries) != simdjson::SUCCESS) {
    return Unreadable("a subtitle message without a 'data' array");
  }
  object first;
  // The emptiness test must come first, as dereferencing the begin iterator of an empty array is
  // not allowed. Entries after the first are not read.
  if (entries.begin() == entries.end() || (*entries.begin()).get(first) != simdjson::SUCCESS) {
    return Unreadable("a subtitle message whose 'data' has no first entry");
  }
  AgentMessage message;
  message.kind = AgentMessage::Kind::Subtitle;
  ReadRecord(first, message.subtitle);
  return message;
}

AgentMessage Classify(const object& root) {
  // Every kind reads `msg_type` alike; the exit notice is the record that holds nothing else.
  BotExitMessage kind;
  ReadRecord(root, kind);
  const std::string& type = kind.msg_type;
  if (type == "subv") {
    return ReadSubtitle(root);
  }
  // The kind starts as Other, so a type that matches no branch is returned as plain text.
  AgentMessage message;
  if (type == "conv") {
    ReadRecord(root, message.conversation);
    // Stage is also empty when it is present but null or not an object, so those messages are
    // refused too.
    if (!message.conversation.Stage) {
      return Unreadable("a conversation message without a 'Stage' object");
    }
    message.kind = AgentMessage::Kind::ConversationState;
  } else if (type == "text_update") {
    ReadRecord(root, message.textUpdate);
    message.kind = AgentMessage::Kind::TextUpdate;
  } else if (type == "bot_exit") {
    message.kind = AgentMessage::Kind::BotExit;
  }
  return message;
}

}  // namespace

AgentMessage AgentMessageReader::Read(std::string_view text) {
  try {
    if (platform::JsonDepth::Exceeds(text)) {
      return Unreadable("JSON nested deeper than " + std::to_string(platform::JsonDepth::kLimit) +
                        " levels");
    }
    // One parser per thread keeps its buffers from message to message.
    thread_local simdjson::dom::parser parser;
    std::string repaired;
    const std::string_view json = RepairLoneSurrogates(text, repaired);
    element root;
    if (const auto error = parser.parse(json.data(), json.size()).get(root)) {
      return Unreadable(simdjson::error_message(error));
    }
    object fields;
    if (root.get(fields) != simdjson::SUCCESS) {
      return Unreadable("the message is not a JSON object");
    }
    return Classify(fields);
  } catch (const std::exception& e) {
    return Unreadable(e.what());
  }
}

}  // namespace app
