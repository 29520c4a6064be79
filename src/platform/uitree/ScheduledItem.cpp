/*
 * Edits the item a handle shares with its scheduler; an empty handle ignores every call.
 */
#include "platform/uitree/ScheduledItem.h"

#include <algorithm>

namespace platform {

ScheduledItemHandle& ScheduledItemHandle::StartingIn(int64_t milliseconds) {
  if (item) {
    item->delayNanos = std::max<int64_t>(0, milliseconds) * 1'000'000;
  }
  return *this;
}

ScheduledItemHandle& ScheduledItemHandle::Every(int64_t milliseconds) {
  if (item) {
    // At least 1 ms, because an interval of 0 means run once.
    item->intervalNanos = std::max<int64_t>(1, milliseconds) * 1'000'000;
  }
  return *this;
}

void ScheduledItemHandle::Pause() {
  if (item) {
    item->active = false;
  }
}

void ScheduledItemHandle::Resume() {
  // A finished item cannot be revived.
  if (item && !item->done) {
    item->active = true;
  }
}

}  // namespace platform
