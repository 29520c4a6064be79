/*
 * Turns booleans and numbers into log text; float and double share one template, so both spell NaN
 * and infinity alike.
 */
#include "platform/log/LogValue.h"

#include <charconv>
#include <cmath>

namespace platform {

std::string LogText(bool value) {
  return value ? "True" : "False";
}

namespace {

// Keeps the value's own type: 0.1f gives "0.1", but widened to double it would give
// "0.10000000149011612".
template <class F>
std::string ShortestText(F value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value > 0 ? "Infinity" : "-Infinity";
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the length comes from result.ptr.
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string LogText(float value) {
  return ShortestText(value);
}
std::string LogText(double value) {
  return ShortestText(value);
}
std::string LogText(long long value) {
  return std::to_string(value);
}
std::string LogText(unsigned long long value) {
  return std::to_string(value);
}

}  // namespace platform
