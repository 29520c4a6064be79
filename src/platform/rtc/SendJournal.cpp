#include "platform/rtc/SendJournal.h"

#include "platform/engine/FrameLoop.h"

namespace platform::rtc {

namespace {

// Kept by the frame loop the rooms send on: a new launch starts with an empty journal and its
// message ids from 0 again.
struct LoopJournal {
  std::deque<SendJournal::Entry> entries;
  uint64_t recorded = 0;
  int64_t nextMessageId = 0;
};

LoopJournal& Journal() {
  return FrameLoop::Current().Slots().Get<LoopJournal>();
}

const std::deque<SendJournal::Entry> kNoEntries;

}  // namespace

void SendJournal::Record(std::string text, int64_t result) {
  LoopJournal& journal = Journal();
  journal.entries.push_back({std::move(text), result});
  ++journal.recorded;
  if (journal.entries.size() > kKept) {
    journal.entries.pop_front();
  }
}

int64_t SendJournal::NewMessageId() {
  return Journal().nextMessageId++;
}

const std::deque<SendJournal::Entry>& SendJournal::Entries() {
  return FrameLoop::HasCurrent() ? Journal().entries : kNoEntries;
}

uint64_t SendJournal::Recorded() {
  return FrameLoop::HasCurrent() ? Journal().recorded : 0;
}

}  // namespace platform::rtc
