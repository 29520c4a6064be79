#pragma once

#include <utility>

#include "platform/uitree/EventBase.h"

namespace platform {

// A control's value changed, by the user or by code; carries the old and the new value.
template <class T>
class ChangeEvent : public Event<ChangeEvent<T>> {
 public:
  ChangeEvent(T previousValue, T newValue)
      : previousValue(std::move(previousValue)), newValue(std::move(newValue)) {}
  const T& PreviousValue() const { return previousValue; }
  const T& NewValue() const { return newValue; }

 private:
  T previousValue;
  T newValue;
};

}  // namespace platform
