#pragma once

#include <simdjson.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/JsonRecord.h"
#include "platform/text/JsonDepth.h"

namespace app {

// JsonRecord::Read's rules on simdjson's parser, for the answers that are large enough for the
// parse to matter (a history of thousands of messages): the same fields filled, the same errors
// thrown (JsonRecordError, never quoting the text). Main thread (one parser per thread).
class SimdRecordReader {
 public:
  template <class T>
  static T Read(std::string_view text) {
    thread_local simdjson::dom::parser parser(simdjson::SIMDJSON_MAXSIZE_BYTES);
    thread_local bool sized = false;
    if (!sized) {
      // The depth limit is the parser's own, so a deep text fails in the parse.
      if (parser.allocate(1 << 16, platform::JsonDepth::kLimit) != simdjson::SUCCESS) {
        throw JsonRecordError("no memory for the JSON parser");
      }
      sized = true;
    }
    // nlohmann skips a leading UTF-8 byte order mark; so does this reader.
    if (text.starts_with(kByteOrderMark)) {
      text.remove_prefix(kByteOrderMark.size());
    }
    simdjson::dom::element root;
    const auto error = parser.parse(text.data(), text.size()).get(root);
    if (error == simdjson::DEPTH_ERROR) {
      throw JsonRecordError("JSON nested deeper than " +
                            std::to_string(platform::JsonDepth::kLimit) + " levels");
    }
    if (error != simdjson::SUCCESS) {
      throw JsonRecordError(std::string("parse error: ") + simdjson::error_message(error));
    }
    if (!root.is_object()) {
      throw JsonRecordError(std::string("expected a JSON object, not ") + TypeName(root));
    }
    T record{};
    Reader<T> reader(root.get_object().value_unsafe());
    record.Visit(reader);
    return record;
  }

 private:
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

  // The names a record's Visit gives, in its order, found once per record type.
  template <class Record>
  static const std::vector<std::string_view>& FieldNames() {
    static const std::vector<std::string_view> names = [] {
      std::vector<std::string_view> found;
      Record probe{};
      probe.Visit([&](const char* name, auto&) { found.emplace_back(name); });
      return found;
    }();
    return names;
  }

  // One pass over an object's members finds each field's member; where a member appears twice
  // the last counts, as in nlohmann's tree (simdjson's at_key would give the first). The fields
  // are then read in the record's order, so the errors are those JsonRecord throws.
  template <class Record>
  struct Reader {
    static constexpr size_t kMaxFields = 32;

    explicit Reader(simdjson::dom::object in) {
      const auto& names = FieldNames<Record>();
      if (names.size() > kMaxFields) {
        throw JsonRecordError("a record of more than 32 fields");
      }
      for (const simdjson::dom::key_value_pair member : in) {
        for (size_t i = 0; i < names.size(); ++i) {
          if (member.key == names[i]) {
            members[i] = member.value;
            break;
          }
        }
      }
    }

    template <class T>
    void operator()(const char* name, T& field) {
      const std::optional<simdjson::dom::element>& member = members[next++];
      if (member) {
        ReadValue(*member, field, name);
      }
    }

    std::array<std::optional<simdjson::dom::element>, kMaxFields> members{};
    size_t next = 0;
  };

  static const char* TypeName(const simdjson::dom::element& json) {
    switch (json.type()) {
      case simdjson::dom::element_type::ARRAY:
        return "array";
      case simdjson::dom::element_type::OBJECT:
        return "object";
      case simdjson::dom::element_type::STRING:
        return "string";
      case simdjson::dom::element_type::BOOL:
        return "boolean";
      case simdjson::dom::element_type::NULL_VALUE:
        return "null";
      // The int64, uint64 and double types all end up here.
      default:
        return "number";
    }
  }

  [[noreturn]] static void Mismatch(const char* name, const char* expected,
                                    const simdjson::dom::element& json) {
    throw JsonRecordError(std::string("member '") + name + "' should be " + expected + ", not " +
                          TypeName(json));
  }
  [[noreturn]] static void OutOfRange(const char* name) {
    throw JsonRecordError(std::string("member '") + name + "' is out of range");
  }

  template <class T>
  static void ReadValue(const simdjson::dom::element& json, T& field, const char* name) {
    using detail::IsOptional;
    using detail::IsVector;
    if constexpr (std::is_same_v<T, std::optional<int>> ||
                  std::is_same_v<T, std::optional<int64_t>>) {
      // Nullable numbers are not filled, as JsonRecord does.
    } else if constexpr (std::is_same_v<T, std::optional<std::string>> ||
                         std::is_same_v<T, std::string>) {
      if (json.is_null()) {
        return;
      }
      if (!json.is_string()) {
        Mismatch(name, "a string", json);
      }
      field = std::string(json.get_string().value_unsafe());
    } else if constexpr (IsOptional<T>::value) {
      if (json.is_null()) {
        return;
      }
      typename T::value_type value{};
      ReadValue(json, value, name);
      field = std::move(value);
    } else if constexpr (std::is_same_v<T, bool>) {
      if (json.is_null()) {
        return;
      }
      if (!json.is_bool()) {
        Mismatch(name, "a boolean", json);
      }
      field = json.get_bool().value_unsafe();
    } else if constexpr (std::is_integral_v<T>) {
      ReadInteger(json, field, name);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (json.is_null()) {
        return;
      }
      if (!json.is_number()) {
        Mismatch(name, "a number", json);
      }
      field = static_cast<T>(json.get_double().value_unsafe());
    } else if constexpr (IsVector<T>::value) {
      if (json.is_null()) {
        return;
      }
      if (!json.is_array()) {
        Mismatch(name, "an array", json);
      }
      const simdjson::dom::array items = json.get_array().value_unsafe();
      field.clear();
      field.reserve(items.size());
      for (const simdjson::dom::element item : items) {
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
      Reader<T> reader(json.get_object().value_unsafe());
      field.Visit(reader);
    }
  }

  // Takes integers and doubles with a whole value: for an int field 3.0 gives 3, 3.5 throws, and
  // null leaves the field alone.
  template <class T>
  static void ReadInteger(const simdjson::dom::element& json, T& field, const char* name) {
    int64_t wide = 0;
    if (json.is_int64()) {
      wide = json.get_int64().value_unsafe();
    } else if (json.is_uint64()) {
      // The signed test has to come first, since is_uint64 also holds for ordinary non-negative
      // numbers such as 5.
      OutOfRange(name);  // above the signed 64-bit range
    } else if (json.is_double()) {
      // The range is checked before any conversion: casting 1e19 to an integer is undefined.
      const double d = json.get_double().value_unsafe();
      // A power of two is exact as a double, unlike the largest int64_t, hence the strict upper
      // comparison. For a 32-bit int, digits is 31 and the bound 2147483648.0: that value is
      // refused and -2147483648.0 accepted.
      const double bound = std::ldexp(1.0, std::numeric_limits<T>::digits);
      const double lower = std::numeric_limits<T>::is_signed ? -bound : 0.0;
      if (!(d >= lower && d < bound)) {
        OutOfRange(name);
      }
      if (d != std::trunc(d)) {
        throw JsonRecordError(std::string("member '") + name + "' is not a whole number");
      }
      field = static_cast<T>(d);
      return;
    } else if (json.is_null()) {
      return;
    } else {
      Mismatch(name, "a number", json);
    }
    // Compared while still 64 bits wide: for a 32-bit int, 2147483648 throws here instead of being
    // changed by the cast below.
    if (wide < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        wide > static_cast<int64_t>(std::numeric_limits<T>::max())) {
      OutOfRange(name);
    }
    field = static_cast<T>(wide);
  }
};

}  // namespace app
