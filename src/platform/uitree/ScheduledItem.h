#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class Element;

// An action scheduled on an element: once after a delay, or repeatedly. Runs in the
// scheduler's pass of the element's document, never inside the call that scheduled it.
class ScheduledItem {
 public:
  ScheduledItem(Element* element, std::function<void()> action)
      : element(element), action(std::move(action)) {}

  Element* GetElement() const { return element; }
  bool IsActive() const { return active; }
  bool IsDone() const { return done; }

 private:
  friend class DocumentScheduler;
  friend class ScheduledItemHandle;
  friend class Element;

  Element* element;  // null once the element is gone
  std::function<void()> action;
  int64_t delayNanos = 0;
  int64_t intervalNanos = 0;        // 0: once
  int64_t startNanos = -1;          // when the delay began counting; -1 until a scheduler takes it
  const void* scheduler = nullptr;  // the document scheduler that runs it
  bool active = true;
  bool done = false;
};

// What Schedule().Execute() returns: adjusts or cancels the item.
class ScheduledItemHandle {
 public:
  ScheduledItemHandle() = default;
  explicit ScheduledItemHandle(std::shared_ptr<ScheduledItem> item) : item(std::move(item)) {}

  // Delay before the first run.
  ScheduledItemHandle& StartingIn(int64_t milliseconds);
  // Runs again every interval after the first run.
  ScheduledItemHandle& Every(int64_t milliseconds);
  // Cancels; a paused item does not run until resumed.
  void Pause();
  void Resume();
  bool IsActive() const { return item && item->IsActive() && !item->IsDone(); }
  bool IsDone() const { return item && item->IsDone(); }

 private:
  std::shared_ptr<ScheduledItem> item;
};

}  // namespace platform
