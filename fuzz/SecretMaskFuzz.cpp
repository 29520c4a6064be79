// The masker over any text. Besides not crashing: masking a masked text changes nothing more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/SecretMask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string masked = app::SecretMask::Apply(text);
  if (app::SecretMask::Apply(masked) != masked) {
    std::abort();
  }
  (void)app::SecretMask::IsSecretMember(text);
  return 0;
}
