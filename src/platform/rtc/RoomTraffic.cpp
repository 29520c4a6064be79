/*
 * Keeps one process-wide list of watchers and passes each reported event to them in the order they
 * were added. A watcher that left the matching callback empty is skipped. There is no lock around
 * the list.
 */
#include "platform/rtc/RoomTraffic.h"

#include <algorithm>
#include <utility>

namespace platform::rtc {

namespace {

struct Watchers {
  std::vector<std::pair<RoomTraffic::WatcherId, RoomTraffic::Watcher>> list;
  RoomTraffic::WatcherId next = 1;
};

Watchers& All() {
  static Watchers watchers;
  return watchers;
}

// A copy, so that a watcher may come or go while the others are told.
template <class Call>
void TellEach(Call call) {
  // A watcher removed during a round is still called in that round, and one added waits for the
  // next.
  const auto watchers = All().list;
  for (const auto& [id, watcher] : watchers) {
    call(watcher);
  }
}

}  // namespace

RoomTraffic::WatcherId RoomTraffic::Watch(Watcher watcher) {
  // Ids count up and are not reused, so a stale id cannot remove a later watcher.
  const WatcherId id = All().next++;
  All().list.emplace_back(id, std::move(watcher));
  return id;
}

void RoomTraffic::Unwatch(WatcherId id) {
  std::erase_if(All().list, [id](const auto& entry) { return entry.first == id; });
}

void RoomTraffic::Received(const RoomMessageEvent& event) {
  TellEach([&](const Watcher& watcher) {
    if (watcher.received) {
      watcher.received(event);
    }
  });
}

void RoomTraffic::Sent(const std::string& text, int64_t result) {
  TellEach([&](const Watcher& watcher) {
    if (watcher.sent) {
      watcher.sent(text, result);
    }
  });
}

void RoomTraffic::Captured(const std::vector<int16_t>& samples) {
  TellEach([&](const Watcher& watcher) {
    if (watcher.captured) {
      watcher.captured(samples);
    }
  });
}

}  // namespace platform::rtc
