#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell {

// The fields of one driver command, read by type. A field of the wrong type or out of range,
// a missing required one, or one the command does not know, is a DriverError naming it.
class DriverFields {
 public:
  using Json = nlohmann::ordered_json;

  explicit DriverFields(const Json& command) : command(command) {}

  // Refuses any field but "cmd" and these, so that a misspelt field is not silently ignored.
  void Allow(std::initializer_list<std::string_view> names) const;
  bool Has(std::string_view name) const;

  // A whole number (2.0 counts as 2) within [min, max].
  int64_t Integer(std::string_view name, int64_t fallback, int64_t min, int64_t max) const;
  // A finite number within [min, max].
  double Number(std::string_view name, double fallback, double min, double max) const;
  std::string String(std::string_view name) const;
  std::optional<std::string> OptionalString(std::string_view name) const;
  bool Boolean(std::string_view name) const;
  const Json& Object(std::string_view name) const;
  const Json& Raw() const { return command; }

  // A number as its shortest text ("10", "0.25"), for messages.
  static std::string NumberText(double value);

 private:
  const Json& Required(std::string_view name) const;

  const Json& command;
};

}  // namespace shell
