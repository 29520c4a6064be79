#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/uitree/ScheduledItem.h"

namespace platform {

class Document;

// Runs the scheduled items of one document's elements, once per frame after layout. A delay
// counts from the start of the frame in which the action was scheduled, so an action with a
// delay shorter than a frame runs at the next pass; one scheduled during a pass waits for a
// later pass.
class DocumentScheduler {
 public:
  explicit DocumentScheduler(Document& document) : document(document) {}

  void Add(const std::shared_ptr<ScheduledItem>& item);
  void RunPass(int64_t nowNanos);
  size_t Count() const { return items.size(); }

 private:
  static int64_t FrameStartNanos();

  Document& document;
  std::vector<std::shared_ptr<ScheduledItem>> items;
  bool inPass = false;
  int64_t passNanos = 0;
};

}  // namespace platform
