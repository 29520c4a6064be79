/*
 * Hands actions to the element as scheduled items and returns a handle for each; the delayed form
 * creates the item first, then sets its delay through that handle.
 */
#include "platform/uitree/ElementScheduler.h"

#include "platform/uitree/Element.h"

namespace platform {

ScheduledItemHandle ElementScheduler::Execute(std::function<void()> action) {
  return ScheduledItemHandle(element.AddScheduledItem(std::move(action)));
}

ScheduledItemHandle ElementScheduler::Execute(std::function<void()> action,
                                              int64_t delayMilliseconds) {
  ScheduledItemHandle handle = Execute(std::move(action));
  handle.StartingIn(delayMilliseconds);
  return handle;
}

}  // namespace platform
