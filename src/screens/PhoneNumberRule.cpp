/*
 * Checks the length only, so eleven letters pass; trimming is left to the caller.
 */
#include "screens/PhoneNumberRule.h"

#include "platform/text/Utf16.h"

namespace app {

bool PhoneNumberRule::IsValid(std::string_view trimmedPhone) {
  return !trimmedPhone.empty() && platform::Utf16::Length(trimmedPhone) == kLength;
}

}  // namespace app
