/*
 * Checks the animation clips of the built model in two ways. The first tests read channels and
 * samplers straight from the file, for names, lengths, key spacing and matching loop ends. The
 * others ask Posing::Nodes for the transforms of the nodes at a chosen time and compare joint
 * positions, so they test what the keys do to the figure. All of them share the one read-only
 * model from GltfFile::Built and keep no state between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "GltfFile.h"
#include "Posing.h"

namespace {

struct ClipLength {
  const char* name;
  float length;
};
// The lengths are compared exactly with the last key times. That works because each of them has an
// exact binary float value.
constexpr ClipLength kClips[] = {
    {"PreIdle", 2.5f}, {"Idle", 4.0f}, {"Listening", 2.0f}, {"Thinking", 3.0f}, {"Speaking", 2.5f}};

// Channels and skins both refer to nodes by index, so a plain search settles it. A target of -1 is
// in no joint list and is rejected too.
bool IsJoint(const GltfFile& file, int node) {
  const auto& joints = file.Model().skins[0].joints;
  return std::find(joints.begin(), joints.end(), node) != joints.end();
}

// The joint must exist: Node returns -1 for an unknown name, which the cast would turn into a huge
// index.
glm::vec3 JointAt(const GltfFile& file, const char* clip, float time, const char* joint) {
  return Posing::Position(Posing::Nodes(file, clip, time)[static_cast<size_t>(file.Node(joint))]);
}

}  // namespace

TEST(Clips, HaveTheirNamesAndLengthsAndCloseTheLoop) {
  const GltfFile& file = GltfFile::Built();
  // Together with the lookups by name below, which throw on a missing clip, an equal count also
  // rules out extra clips.
  ASSERT_EQ(file.Model().animations.size(), std::size(kClips));
  for (const ClipLength& expected : kClips) {
    SCOPED_TRACE(expected.name);
    const tinygltf::Animation& clip = file.Animation(expected.name);
    // Channels may end at different times, so the clip's length is the latest last key among them.
    float longest = 0.0f;
    for (const tinygltf::AnimationChannel& channel : clip.channels) {
      const tinygltf::AnimationSampler& sampler =
          clip.samplers.at(static_cast<size_t>(channel.sampler));
      EXPECT_EQ(sampler.interpolation, "LINEAR");
      const std::vector<float> times = file.Read<float>(sampler.input);
      ASSERT_GE(times.size(), 2u);
      EXPECT_EQ(times.front(), 0.0f);
      longest = std::max(longest, times.back());
      // Must come before the failure message below, which uses target_node as an index into the
      // nodes.
      ASSERT_TRUE(IsJoint(file, channel.target_node));
      if (channel.target_path == "rotation") {
        const auto values = file.Read<glm::vec4>(sampler.output);
        ASSERT_EQ(values.size(), times.size());
        // Exact equality, so the wrap from last key to first has no jump. The negated quaternion
        // would be the same rotation but fails here.
        EXPECT_EQ(values.front(), values.back()) << file.Model().nodes[channel.target_node].name;
      } else {
        // Only the hips may move; the other joints may only turn, which keeps the bone lengths
        // fixed. A scale channel fails here.
        ASSERT_EQ(channel.target_path, "translation");
        EXPECT_EQ(channel.target_node, file.Node("Hips"));
        const auto values = file.Read<glm::vec3>(sampler.output);
        EXPECT_EQ(values.front(), values.back());
      }
    }
    EXPECT_EQ(longest, expected.length);
  }
}

// Linear interpolation between a quaternion and a far or sign-flipped neighbour spins the joint
// the long way round.
TEST(Clips, SampleEvenlyWithUnitQuaternionsThatNeverFlip) {
  const GltfFile& file = GltfFile::Built();
  for (const tinygltf::Animation& clip : file.Model().animations) {
    for (const tinygltf::AnimationChannel& channel : clip.channels) {
      const tinygltf::AnimationSampler& sampler =
          clip.samplers.at(static_cast<size_t>(channel.sampler));
      const std::vector<float> times = file.Read<float>(sampler.input);
      for (size_t k = 1; k < times.size(); ++k) {
        // Between 6 and 12 keys a second, with a little slack for float rounding. A sampler that
        // runs for 2.5 s therefore has 15 to 30 steps. The lower bound also proves that the times
        // increase.
        const float step = times[k] - times[k - 1];
        ASSERT_GE(step, 1.0f / 12.0f - 1e-5f) << clip.name;
        ASSERT_LE(step, 1.0f / 6.0f + 1e-5f) << clip.name;
      }
      if (channel.target_path != "rotation") {
        continue;
      }
      const auto values = file.Read<glm::vec4>(sampler.output);
      for (size_t k = 0; k < values.size(); ++k) {
        ASSERT_NEAR(glm::length(values[k]), 1.0f, 1e-5f) << clip.name;
        // For unit quaternions the dot product is the cosine of half the turn between them: 25
        // degrees gives cos(12.5) = 0.976. A flipped sign makes it negative, so that fails as
        // well.
        if (k > 0) {
          // At most about 25 degrees between neighbouring keys.
          ASSERT_GT(glm::dot(values[k], values[k - 1]), 0.976f)
              << clip.name << " " << file.Model().nodes[channel.target_node].name << " key " << k;
        }
      }
    }
  }
}

// The chin: the lowest point of the face's skin in front of the neck, in the bind pose.
glm::vec3 BindChin(const GltfFile& file) {
  // Starts above the top of the figure so that the first matching vertex replaces it. The filter
  // keeps the front of the face and a strip 4 cm wide around the middle.
  glm::vec3 chin(0.0f, 1.0f, 0.0f);
  for (const tinygltf::Primitive& primitive : file.Mesh("Face").primitives) {
    if (file.MaterialName(primitive.material) != "skin") {
      continue;
    }
    for (const glm::vec3& p : file.Read<glm::vec3>(primitive.attributes.at("POSITION"))) {
      if (p.z > 0.08f && std::abs(p.x) < 0.02f && p.y < chin.y) {
        chin = p;
      }
    }
  }
  return chin;
}

TEST(Clips, ThinkingRaisesAHandToTheChin) {
  const GltfFile& file = GltfFile::Built();
  const size_t head = static_cast<size_t>(file.Node("Head"));
  const glm::mat4 bindHead = Posing::Nodes(file, "", 0.0f)[head];
  const glm::vec3 bindChin = BindChin(file);
  for (float time : {0.0f, 1.1f, 2.2f}) {
    const auto pose = Posing::Nodes(file, "Thinking", time);
    // The inverse bind transform takes the chin into the head's own frame and the posed one brings
    // it back out, so the chin follows the head rigidly. With an unchanged head the two cancel and
    // the chin stays put.
    const glm::vec3 chin =
        glm::vec3(pose[head] * glm::inverse(bindHead) * glm::vec4(bindChin, 1.0f));
    const glm::vec3 wrist = Posing::Position(pose[static_cast<size_t>(file.Node("RightHand"))]);
    // The wrist is a hand's length below the chin and a little in front: the hand rests on it.
    EXPECT_LT(glm::distance(wrist, chin), 0.13f) << time;
    EXPECT_LT(wrist.y, chin.y) << time;
    EXPECT_GT(wrist.z, chin.z - 0.03f) << time;
    // ...far from where it hangs when idle.
    EXPECT_GT(glm::distance(wrist, JointAt(file, "Idle", time, "RightHand")), 0.3f) << time;
  }
}

TEST(Clips, PreIdleWavesTheRightHandAboveTheShoulder) {
  const GltfFile& file = GltfFile::Built();
  // The starting values lie beyond the figure's reach, so the first sample replaces all three.
  float lowest = 1.0f;
  float left = 1.0f;
  float right = -1.0f;
  for (float time = 0.0f; time <= 2.5f; time += 0.05f) {
    const glm::vec3 hand = JointAt(file, "PreIdle", time, "RightHand");
    lowest = std::min(lowest, hand.y);
    left = std::min(left, hand.x);
    right = std::max(right, hand.x);
  }
  // Since lowest covers the whole sweep, a single dip of the hand below the head joint's starting
  // height fails.
  EXPECT_GT(lowest, JointAt(file, "PreIdle", 0.0f, "Head").y);
  EXPECT_GT(right - left, 0.05f);  // Side to side.
}

// The app switches between the clips to show what the companion is doing: each pose must read
// differently from every other.
TEST(Clips, PosesDifferBetweenEveryTwoClips) {
  const GltfFile& file = GltfFile::Built();
  const auto& joints = file.Model().skins[0].joints;
  for (const ClipLength& a : kClips) {
    for (const ClipLength& b : kClips) {
      // Takes each pair once and never a clip with itself, so five clips give ten pairs. The
      // std::string makes this compare text, not pointers.
      if (std::string(a.name) >= b.name) {
        continue;
      }
      // Samples both at the same fraction of their length, such as 1.0 s into Idle and 0.625 s
      // into PreIdle.
      const auto poseA = Posing::Nodes(file, a.name, a.length / 4.0f);
      const auto poseB = Posing::Nodes(file, b.name, b.length / 4.0f);
      float farthest = 0.0f;
      for (int joint : joints) {
        farthest =
            std::max(farthest, glm::distance(Posing::Position(poseA[static_cast<size_t>(joint)]),
                                             Posing::Position(poseB[static_cast<size_t>(joint)])));
      }
      // One joint that is 8 cm away is enough to tell two poses apart.
      EXPECT_GT(farthest, 0.08f) << a.name << " and " << b.name;
    }
  }
}

TEST(Clips, IdleBreathesAndTheFeetStayPut) {
  const GltfFile& file = GltfFile::Built();
  float chestLow = 1.0f;
  float chestHigh = -1.0f;
  const glm::vec3 rest = JointAt(file, "", 0.0f, "LeftFoot");
  for (float time = 0.0f; time <= 4.0f; time += 0.1f) {
    const auto pose = Posing::Nodes(file, "Idle", time);
    // Breathing is measured by how far the neck joint travels forward and back.
    const float z = Posing::Position(pose[file.Node("Neck")]).z;
    chestLow = std::min(chestLow, z);
    chestHigh = std::max(chestHigh, z);
    EXPECT_LT(glm::distance(Posing::Position(pose[file.Node("LeftFoot")]), rest), 0.005f) << time;
  }
  EXPECT_GT(chestHigh - chestLow, 0.002f);
}
