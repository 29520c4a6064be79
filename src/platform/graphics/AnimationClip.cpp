/*
 * Evaluates keyframed channels at a given time and writes the results into a pose. Each channel is
 * handled on its own: find the surrounding keys, derive a weight, then interpolate one part of one
 * joint.
 */
#include "platform/graphics/AnimationClip.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

namespace platform {

AnimationClip::AnimationClip(std::string name, float length, std::vector<Channel> channels)
    : name(std::move(name)), length(length), channels(std::move(channels)) {}

void AnimationClip::Sample(float seconds, Pose& pose) const {
  for (const Channel& channel : channels) {
    // Channels that do not fit the pose, or have fewer values than times, are skipped, which keeps
    // the indexing below in range.
    if (channel.joint < 0 || static_cast<size_t>(channel.joint) >= pose.size() ||
        channel.times.empty() || channel.values.size() < channel.times.size()) {
      continue;
    }
    // The key at or before `seconds`, and how far towards the next one.
    const auto after = std::upper_bound(channel.times.begin(), channel.times.end(), seconds);
    // With keys at 0, 1 and 3, time 2 gives `index` 1, `next` 2 and `weight` 0.5. Before the first
    // key or from the last one on, `next` equals `index`, so that key is held.
    size_t index = after == channel.times.begin() ? 0 : (after - channel.times.begin()) - 1;
    float weight = 0;
    size_t next = index;
    if (after != channel.times.begin() && after != channel.times.end()) {
      next = index + 1;
      const float span = channel.times[next] - channel.times[index];
      weight = channel.step || span <= 0 ? 0.0f : (seconds - channel.times[index]) / span;
    }
    const glm::vec4& a = channel.values[index];
    const glm::vec4& b = channel.values[next];
    JointPose& joint = pose[channel.joint];
    switch (channel.path) {
      case Path::Translation:
        joint.translation = glm::mix(glm::vec3(a), glm::vec3(b), weight);
        break;
      case Path::Scale:
        joint.scale = glm::mix(glm::vec3(a), glm::vec3(b), weight);
        break;
      case Path::Rotation:
        joint.rotation = glm::normalize(
            glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), weight));
        break;
    }
  }
}

}  // namespace platform
