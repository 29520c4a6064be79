#pragma once

#include <exception>
#include <utility>

#include "platform/engine/Outcome.h"
#include "platform/engine/Task.h"

namespace platform {

// Waits for a task that may fail and gives its Outcome instead of rethrowing the failure:
//   const auto answer = co_await Attempt(network.GetAsync<Profile>(path));
//   if (!answer) { Log::Info("...{0}", answer.failure); }
// A cancelled task still ends the waiting routine, as any awaited task does.
template <class T>
class Attempt {
 public:
  explicit Attempt(const Task<T>& task) : awaiter(task.State()) {}

  bool await_ready() const noexcept { return awaiter.await_ready(); }
  template <class Frame>
  void await_suspend(Frame frame) {
    awaiter.await_suspend(frame);
  }
  Outcome<T> await_resume() {
    try {
      return Outcome<T>::Succeeded(awaiter.await_resume());
    } catch (const TaskCanceled&) {
      throw;
    } catch (const std::exception& e) {
      return Outcome<T>::Failed(e.what());
    }
  }

 private:
  TaskAwaiter<T> awaiter;
};

}  // namespace platform
