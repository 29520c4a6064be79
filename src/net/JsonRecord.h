#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/text/JsonDepth.h"

namespace app {

// Records list their fields once, in declaration order, through
//   template <class V> void Visit(V&& v) { v("user_id", user_id); ... }
// and are written and read by these helpers: one member per field under its declared name;
// an absent string (std::optional) written as null; when reading, unknown members are ignored,
// a missing member leaves the field as it was, nullable integers (std::optional<int>) are
// never filled, and where a member appears twice the last one counts (as in JavaScript and most
// JSON readers). A whole number beyond 64 bits is refused wherever it stands: a reader on a fast
// parser that keeps these rules cannot hold one (SimdRecordReader).
class JsonRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
nlohmann::ordered_json WriteValue(const T& value);

struct RecordWriter {
  nlohmann::ordered_json& out;
  template <class T>
  void operator()(const char* name, const T& field) {
    out[name] = WriteValue(field);
  }
};

template <class T>
nlohmann::ordered_json WriteValue(const T& value) {
  if constexpr (IsOptional<T>::value) {
    return value ? WriteValue(*value) : nlohmann::ordered_json(nullptr);
  } else if constexpr (IsVector<T>::value) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& item : value) {
      array.push_back(WriteValue(item));
    }
    return array;
  } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> ||
                       std::is_same_v<T, std::string>) {
    return nlohmann::ordered_json(value);
  } else {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    RecordWriter writer{object};
    const_cast<T&>(value).Visit(writer);
    return object;
  }
}

template <class T>
void ReadValue(const nlohmann::json& json, T& field, const char* name);

struct RecordReader {
  const nlohmann::json& in;
  template <class T>
  void operator()(const char* name, T& field) {
    if (!in.contains(name)) {
      return;
    }
    ReadValue(in.at(name), field, name);
  }
};

[[noreturn]] inline void Mismatch(const char* name, const char* expected, const nlohmann::json& j) {
  throw JsonRecordError(std::string("member '") + name + "' should be " + expected + ", not " +
                        j.type_name());
}

template <class T>
void ReadValue(const nlohmann::json& json, T& field, const char* name) {
  if constexpr (std::is_same_v<T, std::optional<int>> ||
                std::is_same_v<T, std::optional<int64_t>>) {
    // Nullable numbers are not filled by this reader.
    (void)json;
    (void)field;
    (void)name;
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (json.is_null()) {
      return;
    }
    if (!json.is_string()) {
      Mismatch(name, "a string", json);
    }
    field = json.get<std::string>();
  } else if constexpr (IsOptional<T>::value) {
    // A record or a list that may be missing: null or absent leaves it empty.
    if (json.is_null()) {
      return;
    }
    typename T::value_type value{};
    ReadValue(json, value, name);
    field = std::move(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (json.is_null()) {
      return;
    }
    if (!json.is_string()) {
      Mismatch(name, "a string", json);
    }
    field = json.get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (json.is_null()) {
      return;  // as if the member were missing
    }
    if (!json.is_boolean()) {
      Mismatch(name, "a boolean", json);
    }
    field = json.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (json.is_number_integer()) {
      if (json.is_number_unsigned() && json.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        throw JsonRecordError(std::string("member '") + name + "' is out of range");
      }
      const auto wide = json.get<int64_t>();
      if (wide < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          wide > static_cast<int64_t>(std::numeric_limits<T>::max())) {
        throw JsonRecordError(std::string("member '") + name + "' is out of range");
      }
      field = static_cast<T>(wide);
    } else if (json.is_number_float()) {
      // The range is checked before any conversion: casting 1e19 to an integer is undefined.
      const double d = json.get<double>();
      const double bound = std::ldexp(1.0, std::numeric_limits<T>::digits);
      const double lower = std::numeric_limits<T>::is_signed ? -bound : 0.0;
      if (!(d >= lower && d < bound)) {
        throw JsonRecordError(std::string("member '") + name + "' is out of range");
      }
      if (d != std::trunc(d)) {
        throw JsonRecordError(std::string("member '") + name + "' is not a whole number");
      }
      field = static_cast<T>(d);
    } else if (!json.is_null()) {
      Mismatch(name, "a number", json);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (json.is_null()) {
      return;
    }
    if (!json.is_number()) {
      Mismatch(name, "a number", json);
    }
    field = json.get<T>();
  } else if constexpr (IsVector<T>::value) {
    if (json.is_null()) {
      return;
    }
    if (!json.is_array()) {
      Mismatch(name, "an array", json);
    }
    field.clear();
    field.reserve(json.size());
    for (const auto& item : json) {
      typename T::value_type value{};
      ReadValue(item, value, name);
      field.push_back(std::move(value));
    }
  } else {
    if (json.is_null()) {
      return;
    }
    if (!json.is_object()) {
      Mismatch(name, "an object", json);
    }
    RecordReader reader{json};
    field.Visit(reader);
  }
}

// nlohmann's tree builder, but a whole number that fits no 64-bit integer (which nlohmann would
// keep as a double) ends the parse.
class WholeNumbersIn64Bits : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  using json_sax_dom_parser::json_sax_dom_parser;

  bool number_float(number_float_t value, const string_t& text) {
    if (text.find_first_of(".eE") == string_t::npos) {
      throw JsonRecordError("a whole number is beyond 64 bits");
    }
    return json_sax_dom_parser::number_float(value, text);
  }
};

}  // namespace detail

class JsonRecord {
 public:
  // The parser's message without the "last read" excerpt of the text.
  static std::string WithoutQuote(std::string message) {
    const auto excerpt = message.find("; last read:");
    if (excerpt != std::string::npos) {
      message.erase(excerpt);
    }
    return message;
  }

  // Compact JSON, characters as they are (no escaping of non-ASCII).
  template <class T>
  static std::string Write(const T& record) {
    return detail::WriteValue(record).dump();
  }

  // Throws JsonRecordError with the parser's message when the text is not the record. The
  // message never quotes the text (it may be a credential the masker cannot recognise out of
  // context).
  template <class T>
  static T Read(const std::string& text) {
    if (platform::JsonDepth::Exceeds(text)) {
      throw JsonRecordError("JSON nested deeper than " +
                            std::to_string(platform::JsonDepth::kLimit) + " levels");
    }
    // nlohmann takes a NUL byte for the end of the text, so a value followed by one would pass;
    // JSON has no raw NUL anywhere, not even inside a string.
    if (text.find('\0') != std::string::npos) {
      throw JsonRecordError("a NUL byte is not JSON");
    }
    nlohmann::json json;
    try {
      detail::WholeNumbersIn64Bits builder(json);
      nlohmann::json::sax_parse(text, &builder);
    } catch (const nlohmann::json::parse_error& e) {
      throw JsonRecordError(WithoutQuote(e.what()));
    } catch (const nlohmann::json::out_of_range&) {
      // A number such as 1e400; the parser's message would quote it.
      throw JsonRecordError("a number is too large to read");
    }
    if (!json.is_object()) {
      throw JsonRecordError(std::string("expected a JSON object, not ") + json.type_name());
    }
    T record{};
    detail::RecordReader reader{json};
    record.Visit(reader);
    return record;
  }
};

}  // namespace app
