#include "platform/rtc/SendJournal.h"

#include "platform/engine/FrameLoop.h"

namespace platform::rtc {

namespace {

// Kept by the frame loop the rooms send on: a new launch starts with an empty journal and its
// message ids from 0 again.
struct LoopJournal {
  std::vector<SendJournal::Entry> entries;
  int64_t nextMessageId = 0;
};

LoopJournal& Journal() {
  return FrameLoop::Current().Slots().Get<LoopJournal>();
}

const std::vector<SendJournal::Entry> kNoEntries;

}  // namespace

void SendJournal::Record(std::string text, int64_t result) {
  Journal().entries.push_back({std::move(text), result});
}

int64_t SendJournal::NewMessageId() {
  return Journal().nextMessageId++;
}

const std::vector<SendJournal::Entry>& SendJournal::Entries() {
  return FrameLoop::HasCurrent() ? Journal().entries : kNoEntries;
}

void SendJournal::Clear() {
  if (FrameLoop::HasCurrent()) {
    Journal().entries.clear();
  }
}

}  // namespace platform::rtc
