/*
 * Declares the Clock that answers with the machine's real time.
 */
#pragma once

#include "devserver/Clock.h"

namespace devserver {

class SystemClock : public Clock {
 public:
  int64_t NowMilliseconds() const override;
};

}  // namespace devserver
