/*
 * Names the vertical places a toast can take, with fixed integer values.
 */
#pragma once

#include <cstdint>

namespace app {

enum class ToastPosition : int32_t { Top = 0, Center = 1, Bottom = 2 };

}  // namespace app
