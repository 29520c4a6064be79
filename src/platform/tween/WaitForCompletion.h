#pragma once

#include <memory>

#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"

namespace platform {

// `co_await WaitForCompletion{tween}`: resumes the routine as soon as the tween completes or is
// killed, inside the frame's tween phase, right after its completion callback. A missing or
// finished tween does not wait at all. Playing tweens are kept alive by the tween manager, so
// the wait keeps no handle: this compiler destroys temporaries of a co_await expression twice,
// and an awaiter that owns nothing is safe from that. Pass a handle that is held elsewhere.
class WaitForCompletion {
 public:
  template <class T>
  explicit WaitForCompletion(const std::shared_ptr<T>& handle) : tween(handle.get()) {}

  bool await_ready() const noexcept { return tween == nullptr || !tween->IsActive(); }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}

 private:
  Tween* tween;
};

}  // namespace platform
