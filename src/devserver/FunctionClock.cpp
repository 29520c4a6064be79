/*
 * Calls the supplied function afresh for each reading, with no caching or locking.
 */
#include "devserver/FunctionClock.h"

#include <utility>

namespace devserver {

FunctionClock::FunctionClock(std::function<int64_t()> now) : now(std::move(now)) {}

int64_t FunctionClock::NowMilliseconds() const {
  return now();
}

}  // namespace devserver
