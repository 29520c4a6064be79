#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// What an operation that may fail gave: its value, or the message of its failure.
template <class T>
struct Outcome {
  std::optional<T> value;
  std::string failure;

  static Outcome Succeeded(T result) { return Outcome{std::move(result), {}}; }
  static Outcome Failed(std::string message) { return Outcome{std::nullopt, std::move(message)}; }

  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

}  // namespace platform
