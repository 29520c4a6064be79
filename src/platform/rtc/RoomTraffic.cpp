#include "platform/rtc/RoomTraffic.h"

#include <algorithm>
#include <utility>

#include "platform/engine/FrameLoop.h"

namespace platform::rtc {

namespace {

// Kept by the frame loop the rooms deliver on, so a new launch starts with no watcher.
struct Watchers {
  std::vector<std::pair<RoomTraffic::WatcherId, RoomTraffic::Watcher>> list;
  // The loop's id in the high half: an id of one loop never names a watcher of another, for an
  // owner that outlives a launch and unwatches late.
  RoomTraffic::WatcherId next = (FrameLoop::Current().Id() << 32) + 1;
};

Watchers& All() {
  return FrameLoop::Current().Slots().Get<Watchers>();
}

// A copy, so that a watcher may come or go while the others are told.
template <class Call>
void TellEach(Call call) {
  if (!FrameLoop::HasCurrent()) {
    return;
  }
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
  if (!FrameLoop::HasCurrent()) {
    return;
  }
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
