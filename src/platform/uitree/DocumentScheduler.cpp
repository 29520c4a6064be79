/*
 * Keeps a document's timed actions and fires those that are due. Elements hand items to Add as
 * they are scheduled or attached; RunPass then works from a copy of the list, rearms repeating
 * items and at the end drops those that are done, have lost their element or went to another
 * scheduler.
 */
#include "platform/uitree/DocumentScheduler.h"

#include <cmath>
#include <exception>

#include "platform/engine/FrameLoop.h"
#include "platform/log/Log.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Element.h"

namespace platform {

int64_t DocumentScheduler::FrameStartNanos() {
  if (!FrameLoop::HasCurrent()) {
    return 0;
  }
  const Time& time = FrameLoop::Current().GetTime();
  return time.UnscaledNanos() - time.UnscaledDeltaNanos();
}

void DocumentScheduler::Add(const std::shared_ptr<ScheduledItem>& item) {
  if (item->scheduler == this || item->done) {
    return;
  }
  item->scheduler = this;
  // A start already set is kept, so an item attached again goes on counting from its first start.
  if (item->startNanos < 0) {
    item->startNanos = inPass ? passNanos : FrameStartNanos();
  }
  items.push_back(item);
}

void DocumentScheduler::RunPass(int64_t nowNanos) {
  document.ReleaseSome();
  inPass = true;
  passNanos = nowNanos;
  // Actions may call Add, which can reallocate `items` under a running loop.
  const std::vector<std::shared_ptr<ScheduledItem>> snapshot = items;
  for (const auto& item : snapshot) {
    Element* element = item->element;
    if (item->done || element == nullptr || item->scheduler != this || !item->active ||
        element->GetDocument() != &document) {
      continue;
    }
    if (nowNanos - item->startNanos < item->delayNanos) {
      continue;
    }
    // The next wait counts from this pass, not from the due time: a 100 ms item due at 200 but run
    // at 210 is next due at 310.
    if (item->intervalNanos > 0) {
      item->startNanos = nowNanos;
      item->delayNanos = item->intervalNanos;
    } else {
      item->done = true;
    }
    // The action may destroy the element; keep what the loop needs.
    auto keep = element->weak_from_this().lock();
    auto action = item->action;
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error("Scheduled action of {0} failed: {1}", ToLogString(*element), e.what());
    }
    if (item->done && item->element != nullptr) {
      item->element->ForgetScheduledItem(item.get());
    }
  }
  std::erase_if(items, [this](const auto& item) {
    return item->done || item->element == nullptr || item->scheduler != this;
  });
  inPass = false;
}

}  // namespace platform
