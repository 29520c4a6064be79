#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// Text of one value as it appears in a log line: booleans as "True"/"False", integers in
// decimal, floats as the shortest text that reads back to the same value, an absent string as
// empty. Other types supply `std::string ToLogString(const T&)` found by argument lookup.
std::string LogText(bool value);
std::string LogText(float value);
std::string LogText(double value);
std::string LogText(long long value);
std::string LogText(unsigned long long value);
inline std::string LogText(std::string_view value) {
  return std::string(value);
}
inline std::string LogText(const std::string& value) {
  return value;
}
inline std::string LogText(const char* value) {
  return value ? std::string(value) : std::string();
}
inline std::string LogText(const std::optional<std::string>& value) {
  return value.value_or("");
}

template <class T>
std::string ToLogText(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return LogText(value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return LogText(static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<T>) {
    return LogText(static_cast<unsigned long long>(value));
  } else if constexpr (std::is_enum_v<T>) {
    return LogText(static_cast<long long>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    return LogText(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return LogText(std::string_view(value));
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return LogText(value);
  } else if constexpr (std::is_pointer_v<T>) {
    if (value == nullptr) {
      return "null";
    }
    return ToLogString(*value);
  } else {
    return ToLogString(value);
  }
}

}  // namespace platform
