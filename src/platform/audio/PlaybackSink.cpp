/*
 * Gives the playback interface its out-of-line virtual destructor, which does nothing itself.
 */
#include "platform/audio/PlaybackSink.h"

namespace platform {

PlaybackSink::~PlaybackSink() = default;

}  // namespace platform
