/*
 * Adds each non-empty block to the count before handing it on.
 */
#include "conversation/CountingSink.h"

namespace app {

void CountingSink::Play(const int16_t* samples, size_t count) {
  if (samples == nullptr || count == 0) {
    return;
  }
  passed += count;
  next.Play(samples, count);
}

}  // namespace app
