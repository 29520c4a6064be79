#pragma once

#include "character/ChatModeSwitcherBase.h"

namespace app {

// The same move for the onboarding scenery's figure.
class ChatModeOnboardSwitcher final : public ChatModeSwitcherBase {};

}  // namespace app
