#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

// Thrown at the await of a task that was cancelled.
class TaskCanceled : public std::runtime_error {
 public:
  TaskCanceled() : std::runtime_error("task canceled") {}
};

// The shared state of an asynchronous operation: done with a value or a failure, or cancelled.
// Completed on the main thread; a completion from another thread is posted there first.
class TaskStateBase : public std::enable_shared_from_this<TaskStateBase> {
 public:
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  // A failure nobody looked at is logged rather than lost.
  virtual ~TaskStateBase();

  bool IsDone() const { return done; }
  bool IsCanceled() const { return canceled; }
  // Done, cancelled or not: nothing more will happen.
  bool IsSettled() const { return done || canceled; }
  std::exception_ptr Error() const { return error; }
  void MarkObserved() { observed = true; }

  // Runs once, when the task completes. Replaces any earlier continuation.
  void SetContinuation(std::function<void()> next) { continuation = std::move(next); }
  // Runs if the task is cancelled before it completes: release the request, stop the work.
  void AddCancelHook(std::function<void()> hook);
  // Drops the continuation and runs the cancel hooks; does nothing once settled.
  void Cancel();

  void SetError(std::exception_ptr failure);

 protected:
  // Marks the task done and runs its continuation, on the main thread.
  void CompleteOnMainThread(std::function<void()> store);

 private:
  void Finish();

  bool done = false;
  bool canceled = false;
  bool observed = false;
  std::exception_ptr error;
  std::function<void()> continuation;
  std::vector<std::function<void()>> cancelHooks;
};

}  // namespace platform
