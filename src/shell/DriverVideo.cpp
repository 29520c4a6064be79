/*
 * Makes a test-pattern frame from the command's sizes, gives it to the video player on screen and
 * answers how the player laid it out. The fields are checked and the frame is built before the
 * player is looked up, so a bad command is refused even when no video element is shown. Sizes that
 * make no sense as a picture are let through on purpose within limits, leaving it to the player to
 * refuse them.
 */
#include "shell/DriverVideo.h"

#include <array>
#include <string>

#include "media/AgentVideo.h"
#include "media/YUVPlayer.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/RectTransform.h"
#include "platform/graphics/Texture2D.h"
#include "platform/rtc/VideoTestPattern.h"
#include "shell/DriverError.h"
#include "shell/DriverFields.h"

namespace shell {

namespace {

// Wide enough for wrong frames (negative sides, short lines), small enough that no stray number
// makes textures of gigabytes.
constexpr int64_t kMaxSide = 4096;
// Twice the largest side, so a line may be longer than its picture is wide.
constexpr int64_t kMaxLineSize = 8192;

// A missing side is refused here, because Integer() would otherwise return its fallback 0 and pass
// it off as a given size.
int32_t Side(const DriverFields& fields, const char* name) {
  if (!fields.Has(name)) {
    throw DriverError(std::string("missing field \"") + name + "\"");
  }
  return static_cast<int32_t>(fields.Integer(name, 0, -kMaxSide, kMaxSide));
}

// Gives the line sizes of the three planes, all 0 when the field is absent, which the pattern
// takes as tight lines.
std::array<int32_t, 3> LineSizes(const DriverFields& fields) {
  std::array<int32_t, 3> sizes{};
  if (!fields.Has("line_sizes")) {
    return sizes;
  }
  // Indexing a const object needs the key to exist, which the check above ensures.
  const auto& given = fields.Raw()["line_sizes"];
  if (!given.is_array() || given.size() != 3) {
    throw DriverError("\"line_sizes\" must be an array of three whole numbers");
  }
  for (size_t i = 0; i < 3; ++i) {
    // Each entry is wrapped as a one-field command, so that Integer() applies its type and range
    // checks and its error names "line_sizes".
    const DriverFields::Json item{{"line_sizes", given[i]}};
    sizes[i] = static_cast<int32_t>(
        DriverFields(item).Integer("line_sizes", 0, -kMaxLineSize, kMaxLineSize));
  }
  return sizes;
}

// Answers null for a texture that does not exist, otherwise [width, height].
DriverVideo::Json Size(const platform::Texture2D* texture) {
  return texture == nullptr ? DriverVideo::Json()
                            : DriverVideo::Json::array({texture->Width(), texture->Height()});
}

}  // namespace

DriverVideo::Json DriverVideo::Video(const DriverFields& fields) {
  fields.Allow({"width", "height", "rotation", "line_sizes", "pattern"});
  const int32_t width = Side(fields, "width");
  const int32_t height = Side(fields, "height");
  const int32_t rotation = static_cast<int32_t>(fields.Integer("rotation", 0, -3600, 3600));
  const std::array<int32_t, 3> lineSizes = LineSizes(fields);
  const std::string pattern = fields.OptionalString("pattern").value_or("corners");
  auto frame = platform::rtc::VideoTestPattern::Make(pattern, width, height, rotation, lineSizes);
  if (!frame) {
    throw DriverError("no pattern named \"" + pattern + "\" (\"corners\" or \"bars\")");
  }
  // The pattern reads a line size of 0 as "the tight one"; a caller's 0 is a line size like any
  // other, of a plane that holds nothing, and is refused as below the width.
  if (fields.Has("line_sizes")) {
    for (size_t plane = 0; plane < 3; ++plane) {
      // For [640, 0, 320] only the second plane is emptied; the others keep what the pattern made.
      if (lineSizes[plane] == 0) {
        frame->lineSizes[plane] = 0;
        frame->planes[plane].clear();
      }
    }
  }
  app::AgentVideo* video = app::AgentVideo::Find();
  if (video == nullptr || video->Player() == nullptr) {
    throw DriverError("no video element is shown");
  }
  app::YUVPlayer& player = *video->Player();
  // Noted before the frame is set, so that "remade" tells whether this frame made new textures or
  // used those already there.
  const uint64_t made = player.TexturesMade();
  std::string why;
  if (!player.SetYUVFrame(*frame, &why)) {
    throw DriverError("the frame is refused: " + why);
  }
  const auto cuts = player.CutPercents();
  const auto* rect = player.GetSceneObject().GetComponent<platform::RectTransform>();
  return Json{
      {"cut", Json::array({cuts[0], cuts[1], cuts[2]})},
      {"textures", Json::array({Size(player.TextureY().get()), Size(player.TextureU().get()),
                                Size(player.TextureV().get())})},
      {"rect", Json::array({rect->Size().x, rect->Size().y})},
      {"rotation", rect->LocalEulerAngles().z},
      {"remade", player.TexturesMade() != made}};
}

}  // namespace shell
