/*
 * Settles an asynchronous operation exactly once, by completion or by cancellation, whichever
 * comes first on the main thread. Completion stores the outcome and then runs the continuation;
 * cancellation drops the continuation and runs the hooks instead.
 */
#include "platform/engine/TaskStateBase.h"

#include "platform/engine/FrameLoop.h"
#include "platform/log/Log.h"

namespace platform {

TaskStateBase::~TaskStateBase() {
  if (error && !observed && !canceled) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Log::Error("Unobserved task failure: {0}", e.what());
    } catch (...) {
      Log::Error("Unobserved task failure");
    }
  }
}

void TaskStateBase::AddCancelHook(std::function<void()> hook) {
  if (!IsSettled()) {
    cancelHooks.push_back(std::move(hook));
  }
}

void TaskStateBase::Cancel() {
  if (IsSettled()) {
    return;
  }
  // Set before the hooks run, so a hook that cancels again returns at once.
  canceled = true;
  continuation = nullptr;
  auto hooks = std::move(cancelHooks);
  cancelHooks.clear();
  for (auto& hook : hooks) {
    hook();
  }
}

void TaskStateBase::SetError(std::exception_ptr failure) {
  CompleteOnMainThread([this, failure] { error = failure; });
}

void TaskStateBase::CompleteOnMainThread(std::function<void()> store) {
  if (FrameLoop::HasCurrent() && !FrameLoop::Current().Queue().IsMainThread()) {
    // The stored callable holds only a raw pointer to this state, so the shared reference keeps it
    // alive until the queue runs.
    auto self = shared_from_this();
    FrameLoop::Current().Queue().Post([self, store = std::move(store)] {
      // Checked again here because a cancel may have happened while the completion was queued.
      if (!self->IsSettled()) {
        store();
        self->Finish();
      }
    });
    return;
  }
  if (IsSettled()) {
    return;
  }
  store();
  Finish();
}

void TaskStateBase::Finish() {
  done = true;
  cancelHooks.clear();
  auto next = std::move(continuation);
  continuation = nullptr;
  if (next) {
    next();
  }
}

}  // namespace platform
