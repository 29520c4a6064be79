/*
 * Keeps each live coroutine in a map under a rising id and resumes it when its wait is over.
 * Start, Tick and ResumeExternal all go through Resume, which runs the coroutine to its next
 * suspension and then keeps, finishes or destroys it. Awaiters record the new wait while the
 * coroutine suspends, so Resume clears the old one beforehand. Resumed code can remove other
 * entries, so routines are referred to by id and looked up again.
 */
#include "platform/engine/RoutineRunner.h"

#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/log/Log.h"

namespace platform {

// The exception stops here and the coroutine goes on to its final suspension. Resume then sees it
// as done and calls its end listeners, just as after a normal return.
void Routine::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("Routine failed: {0}", e.what());
  } catch (...) {
    Log::Error("Routine failed with an unknown error");
  }
}

RoutineEntry& RoutineRunner::BeginWait(Routine::Handle handle, RoutineEntry::Wait wait) {
  RoutineEntry& entry = EntryOf(handle);
  entry.wait = wait;
  entry.waitFrame = FrameLoop::Current().GetTime().FrameCount();
  return entry;
}

RoutineRunner::~RoutineRunner() {
  StopEverything();
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) {
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextId++;
  entry->owner = owner;
  entry->handle = routine.Release();
  entry->handle.promise().entry = entry.get();
  RoutineEntry& ref = *entry;
  const uint64_t id = ref.id;
  // The entry is in the map before the first step runs, so the routine can already be stopped by
  // id during that step.
  entries.emplace(id, std::move(entry));
  Resume(ref);
  return RoutineHandle(id);
}

void RoutineRunner::Resume(RoutineEntry& entry) {
  const uint64_t id = entry.id;
  entry.wait = RoutineEntry::Wait::None;
  entry.until = nullptr;
  entry.running = true;
  entry.handle.resume();
  entry.running = false;
  if (entry.handle.done()) {
    Finish(id);
  } else if (entry.stopRequested) {
    Destroy(id);
  }
}

void RoutineRunner::Finish(uint64_t id) {
  auto it = entries.find(id);
  if (it == entries.end()) {
    return;
  }
  // The listeners are moved out because Destroy frees the entry that holds them. They run
  // afterwards, when IsRunning is already false for this id.
  std::vector<std::function<void()>> listeners = std::move(it->second->onEnd);
  Destroy(id);
  for (auto& listener : listeners) {
    listener();
  }
}

void RoutineRunner::Destroy(uint64_t id) {
  auto node = entries.extract(id);
  if (node.empty()) {
    return;
  }
  // Destroying the frame runs the destructors of its locals, which may stop other routines;
  // the entry is already out of the map by then.
  node.mapped()->handle.destroy();
}

void RoutineRunner::Stop(uint64_t id) {
  auto it = entries.find(id);
  if (it == entries.end()) {
    return;
  }
  // A running coroutine's frame must not be destroyed under it, so the request is only noted;
  // Resume acts on it at the next suspension.
  if (it->second->running) {
    it->second->stopRequested = true;
    return;
  }
  Destroy(id);
}

void RoutineRunner::StopAll(const Component* owner) {
  // Ids are collected first because stopping a routine erases from the map being walked.
  std::vector<uint64_t> ids;
  for (const auto& [id, entry] : entries) {
    if (entry->owner == owner) {
      ids.push_back(id);
    }
  }
  for (uint64_t id : ids) {
    Stop(id);
  }
}

void RoutineRunner::StopEverything() {
  while (!entries.empty()) {
    Destroy(entries.begin()->first);
  }
}

void RoutineRunner::ResumeExternal(uint64_t id) {
  auto it = entries.find(id);
  if (it == entries.end() || it->second->running) {
    return;
  }
  Resume(*it->second);
}

void RoutineRunner::ResumeOnCurrentLoop(uint64_t id) {
  if (FrameLoop::HasCurrent()) {
    FrameLoop::Current().Routines().ResumeExternal(id);
  }
}

void RoutineRunner::AddEndListener(uint64_t id, std::function<void()> listener) {
  auto it = entries.find(id);
  if (it == entries.end()) {
    listener();
    return;
  }
  it->second->onEnd.push_back(std::move(listener));
}

bool RoutineRunner::Due(const RoutineEntry& entry, uint64_t frame, int64_t scaledNanos) const {
  // A wait recorded in frame 10 can end in frame 11 at the earliest, however short it is.
  if (entry.running || frame <= entry.waitFrame) {
    return false;
  }
  switch (entry.wait) {
    case RoutineEntry::Wait::NextFrame:
      return true;
    case RoutineEntry::Wait::Seconds:
      return scaledNanos - entry.waitStartNanos >= entry.waitNanos;
    case RoutineEntry::Wait::Until:
      return entry.until && entry.until();
    case RoutineEntry::Wait::None:
    case RoutineEntry::Wait::External:
      return false;
  }
  return false;
}

void RoutineRunner::Tick(uint64_t frame, int64_t scaledNanos) {
  // Only routines that may resume are looked at again: a condition is checked when its turn
  // comes (so it sees what routines before it did this frame); timed waits that are not over
  // are skipped without a lookup.
  candidates.clear();
  for (const auto& [id, entry] : entries) {
    if (entry->wait == RoutineEntry::Wait::Until || Due(*entry, frame, scaledNanos)) {
      candidates.push_back(id);
    }
  }
  for (uint64_t id : candidates) {
    auto it = entries.find(id);
    // An earlier candidate may have stopped this routine, or resumed it into a new wait, which Due
    // rejects because it began in this frame.
    if (it != entries.end() && Due(*it->second, frame, scaledNanos)) {
      Resume(*it->second);
    }
  }
}

}  // namespace platform
