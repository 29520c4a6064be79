/*
 * Gives the capture interface its out-of-line virtual destructor, which does nothing itself.
 */
#include "platform/audio/CaptureSource.h"

namespace platform {

CaptureSource::~CaptureSource() = default;

}  // namespace platform
