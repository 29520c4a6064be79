/*
 * Returns the build's version constant as a newly made string.
 */
#include "platform/os/AppVersion.h"

#include "platform/os/BuildInfo.h"

namespace platform {

std::string AppVersion::Version() {
  return kAppVersionValue;
}

}  // namespace platform
