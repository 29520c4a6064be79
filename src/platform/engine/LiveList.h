#pragma once

#include <vector>

#include "platform/engine/FrameLoop.h"

namespace platform {

// The living objects of one kind on the current frame loop, oldest first, kept by the loop: an
// object adds itself when made and leaves when it goes. For components, which live and die with
// their loop's scenes; without a loop there is no list, and nothing is added.
template <class T>
class LiveList {
 public:
  static void Add(T* object) {
    if (FrameLoop::HasCurrent()) {
      Of(FrameLoop::Current()).push_back(object);
    }
  }
  static void Remove(T* object) {
    if (FrameLoop::HasCurrent()) {
      std::erase(Of(FrameLoop::Current()), object);
    }
  }
  static const std::vector<T*>& Items() {
    static const std::vector<T*> kNone;
    return FrameLoop::HasCurrent() ? Of(FrameLoop::Current()) : kNone;
  }

 private:
  struct Slot {
    std::vector<T*> items;
  };
  static std::vector<T*>& Of(FrameLoop& loop) { return loop.Slots().Get<Slot>().items; }
};

}  // namespace platform
