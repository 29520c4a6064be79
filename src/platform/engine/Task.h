#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/engine/Routine.h"
#include "platform/engine/RoutineRunner.h"
#include "platform/engine/TaskStateBase.h"

namespace platform {

template <class T>
class TaskState : public TaskStateBase {
 public:
  void SetResult(T result) {
    CompleteOnMainThread([this, r = std::move(result)]() mutable { value.emplace(std::move(r)); });
  }
  T TakeResult() { return std::move(*value); }

 private:
  std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {
 public:
  void SetResult() {
    CompleteOnMainThread([] {});
  }
  void TakeResult() {}
};

template <class T>
class Task;

namespace detail {

struct TaskPromiseCommon {
  // The frame, while it waits on another task; cancelling this task destroys it.
  std::coroutine_handle<> suspended;
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
};

template <class T>
struct TaskPromise : TaskPromiseCommon {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

  Task<T> get_return_object();
  void return_value(T value) { state->SetResult(std::move(value)); }
  void unhandled_exception() { state->SetError(std::current_exception()); }
};

template <>
struct TaskPromise<void> : TaskPromiseCommon {
  std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();

  Task<void> get_return_object();
  void return_void() { state->SetResult(); }
  void unhandled_exception() { state->SetError(std::current_exception()); }
};

inline void HookCancelToFrame(TaskStateBase& state, TaskPromiseCommon* promise) {
  state.AddCancelHook([promise] {
    if (promise->suspended) {
      auto frame = std::exchange(promise->suspended, {});
      frame.destroy();
    }
  });
}

}  // namespace detail

// Waits for a task inside a routine or another task. Destroyed while the task is pending (its
// routine stopped, its owner destroyed), it cancels the task, so the request is released and
// nothing runs on a screen that is gone.
template <class T>
class TaskAwaiter {
 public:
  explicit TaskAwaiter(std::shared_ptr<TaskState<T>> s) : state(std::move(s)) {}
  TaskAwaiter(TaskAwaiter&& other) noexcept : state(std::move(other.state)) {}
  TaskAwaiter(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(TaskAwaiter&&) = delete;
  ~TaskAwaiter() {
    if (state && !state->IsSettled()) {
      state->Cancel();
    }
  }

  bool await_ready() const noexcept { return state->IsSettled(); }

  void await_suspend(Routine::Handle routine) {
    RoutineEntry& entry = RoutineRunner::EntryOf(routine);
    entry.wait = RoutineEntry::Wait::External;
    const uint64_t id = entry.id;
    state->SetContinuation([id] { RoutineRunner::ResumeOnCurrentLoop(id); });
  }

  template <class P>
  void await_suspend(std::coroutine_handle<P> frame) {
    static_assert(std::is_base_of_v<detail::TaskPromiseCommon, P>,
                  "tasks are awaited in routines and in other tasks");
    detail::TaskPromiseCommon* promise = &frame.promise();
    promise->suspended = frame;
    state->SetContinuation([promise, frame] {
      promise->suspended = {};
      frame.resume();
    });
  }

  T await_resume() {
    state->MarkObserved();
    if (state->IsCanceled()) {
      throw TaskCanceled();
    }
    if (state->Error()) {
      std::rethrow_exception(state->Error());
    }
    return state->TakeResult();
  }

 private:
  std::shared_ptr<TaskState<T>> state;
};

// An asynchronous operation whose continuation runs on the main thread. Either made by a
// coroutine returning Task<T> (it starts at once), or completed by whoever holds its state.
template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;

  Task() = default;
  explicit Task(std::shared_ptr<TaskState<T>> s) : state(std::move(s)) {}

  // A task and the state through which its producer completes it.
  static std::pair<Task, std::shared_ptr<TaskState<T>>> Create() {
    auto s = std::make_shared<TaskState<T>>();
    return {Task(s), s};
  }

  bool Valid() const { return state != nullptr; }
  bool IsDone() const { return state && state->IsDone(); }
  bool IsSettled() const { return state && state->IsSettled(); }
  void Cancel() const {
    if (state) {
      state->Cancel();
    }
  }
  const std::shared_ptr<TaskState<T>>& State() const { return state; }

  TaskAwaiter<T> operator co_await() const { return TaskAwaiter<T>(state); }

 private:
  std::shared_ptr<TaskState<T>> state;
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() {
  HookCancelToFrame(*state, this);
  return Task<T>(state);
}

inline Task<void> TaskPromise<void>::get_return_object() {
  HookCancelToFrame(*state, this);
  return Task<void>(state);
}

}  // namespace detail

}  // namespace platform
