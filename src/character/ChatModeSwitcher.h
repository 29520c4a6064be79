#pragma once

#include "character/ChatModeSwitcherBase.h"

namespace app {

// The character's own move between the voice and the text layout.
class ChatModeSwitcher final : public ChatModeSwitcherBase {};

}  // namespace app
