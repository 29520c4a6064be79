#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/RoutineEntry.h"
#include "platform/engine/RoutineHandle.h"

namespace platform {

class Component;

// Owns every live routine. Routines whose wait is over resume once per frame, after the
// components' updates, in the order they were started.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(uint64_t id);
  void StopAll(const Component* owner);
  void StopEverything();
  bool IsRunning(uint64_t id) const { return entries.count(id) != 0; }
  size_t Count() const { return entries.size(); }

  // Resumes a routine whose external wait (a task, another routine) is over. Does nothing if
  // the routine has been stopped meanwhile.
  void ResumeExternal(uint64_t id);
  // The same, on the running frame loop's runner.
  static void ResumeOnCurrentLoop(uint64_t id);
  void AddEndListener(uint64_t id, std::function<void()> listener);

  // The frame's routine pass.
  void Tick(uint64_t frame, int64_t scaledNanos);

  static RoutineEntry& EntryOf(Routine::Handle handle) { return *handle.promise().entry; }
  // Records that a suspending routine waits, from this frame on.
  static RoutineEntry& BeginWait(Routine::Handle handle, RoutineEntry::Wait wait);

 private:
  void Resume(RoutineEntry& entry);
  void Finish(uint64_t id);
  void Destroy(uint64_t id);
  bool Due(const RoutineEntry& entry, uint64_t frame, int64_t scaledNanos) const;

  // Ordered by id, which is the start order.
  std::map<uint64_t, std::unique_ptr<RoutineEntry>> entries;
  std::vector<uint64_t> candidates;  // reused by every tick
  uint64_t nextId = 1;
};

}  // namespace platform
