/*
 * Reads the fields of one JSON command by type and turns each mismatch into a DriverError that
 * names the field. The typed readers go through Required, which refuses an absent field; those
 * with a fallback or an optional result ask Has first. The object holds only a reference to the
 * command, so the Json must outlive it.
 */
#include "shell/DriverFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "shell/DriverError.h"

namespace shell {

namespace {

std::string Quoted(std::string_view name) {
  std::string text = "\"";
  text.append(name).append("\"");
  return text;
}

std::string RangeText(double min, double max) {
  return " must be from " + DriverFields::NumberText(min) + " to " + DriverFields::NumberText(max);
}

}  // namespace

std::string DriverFields::NumberText(double value) {
  char buffer[32];
  // The buffer holds the shortest form of any double, which takes at most 24 characters. to_chars
  // writes no terminating zero, so the end comes from the result.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void DriverFields::Allow(std::initializer_list<std::string_view> names) const {
  for (const auto& item : command.items()) {
    const std::string& key = item.key();
    // "cmd" is accepted here so that callers need not list it.
    if (key != "cmd" && std::find(names.begin(), names.end(), key) == names.end()) {
      throw DriverError("unknown field " + Quoted(key));
    }
  }
}

bool DriverFields::Has(std::string_view name) const {
  return command.contains(name);
}

const DriverFields::Json& DriverFields::Required(std::string_view name) const {
  const auto it = command.find(name);
  if (it == command.end()) {
    throw DriverError("missing field " + Quoted(name));
  }
  return *it;
}

int64_t DriverFields::Integer(std::string_view name, int64_t fallback, int64_t min,
                              int64_t max) const {
  if (!Has(name)) {
    return fallback;
  }
  const Json& value = Required(name);
  // One message serves both a wrong type and a value out of range, as in "frames" must be a whole
  // number from 0 to 10.
  const std::string range = Quoted(name) + " must be a whole number from " + std::to_string(min) +
                            " to " + std::to_string(max);
  // Tested before is_number_integer, which is true for unsigned values as well.
  if (value.is_number_unsigned()) {
    const auto n = value.get<uint64_t>();
    // The upper bound is compared unsigned, before the cast to signed: 2^64-1 is refused here and
    // never becomes -1. This relies on max not being negative.
    if (n > static_cast<uint64_t>(max) || static_cast<int64_t>(n) < min) {
      throw DriverError(range);
    }
    return static_cast<int64_t>(n);
  }
  if (value.is_number_integer()) {
    const auto n = value.get<int64_t>();
    if (n < min || n > max) {
      throw DriverError(range);
    }
    return n;
  }
  if (value.is_number_float()) {
    const auto n = value.get<double>();
    // A number written with a fraction or exponent arrives as a double: 1e3 passes as 1000, while
    // 2.5 differs from its truncation and is refused.
    if (!std::isfinite(n) || std::trunc(n) != n || n < static_cast<double>(min) ||
        n > static_cast<double>(max)) {
      throw DriverError(range);
    }
    return static_cast<int64_t>(n);
  }
  throw DriverError(range);
}

double DriverFields::Number(std::string_view name, double fallback, double min, double max) const {
  if (!Has(name)) {
    return fallback;
  }
  const Json& value = Required(name);
  if (!value.is_number()) {
    throw DriverError(Quoted(name) + " must be a number");
  }
  // Integers are accepted too and converted, so 1 and 1.0 read the same.
  const auto n = value.get<double>();
  if (!std::isfinite(n) || n < min || n > max) {
    throw DriverError(Quoted(name) + RangeText(min, max));
  }
  return n;
}

std::string DriverFields::String(std::string_view name) const {
  const Json& value = Required(name);
  if (!value.is_string()) {
    throw DriverError(Quoted(name) + " must be a string");
  }
  return value.get<std::string>();
}

std::optional<std::string> DriverFields::OptionalString(std::string_view name) const {
  if (!Has(name)) {
    return std::nullopt;
  }
  return String(name);
}

bool DriverFields::Boolean(std::string_view name) const {
  const Json& value = Required(name);
  if (!value.is_boolean()) {
    throw DriverError(Quoted(name) + " must be true or false");
  }
  return value.get<bool>();
}

const DriverFields::Json& DriverFields::Object(std::string_view name) const {
  const Json& value = Required(name);
  if (!value.is_object()) {
    throw DriverError(Quoted(name) + " must be an object");
  }
  return value;
}

}  // namespace shell
