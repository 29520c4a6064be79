#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// Header fields in the order they are sent or were received; a name may repeat.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

}  // namespace platform
