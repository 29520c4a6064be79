#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>

#include <cstring>
#include <vector>

#include "media/YUVPlayer.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/ArgbImage.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RectTransform.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/YuvShader.h"
#include "platform/rtc/VideoTestPattern.h"

namespace {

using namespace platform;

// Frames as the room carries them: rows padded to a multiple of 64 bytes.
rtc::VideoFrame Frame(int width, int height) {
  auto padded = [](int bytes) { return (bytes + 63) / 64 * 64; };
  return *rtc::VideoTestPattern::Make("bars", width, height, 0,
                                      {padded(width), padded(width / 2), padded(width / 2)});
}

// A video image as a screen builds it.
struct VideoImage {
  FrameLoop loop;
  SceneObject& object = loop.Scenes().CreateObject("Video");
  app::YUVPlayer& player = Build(object);

  static app::YUVPlayer& Build(SceneObject& object) {
    object.AddComponent<RectTransform>().SetSizeDelta({1080, 1920});
    object.AddComponent<RawImage>().SetMaterial(YuvShader::NewMaterial());
    return object.AddComponent<app::YUVPlayer>();
  }
};

// The picture libyuv makes of the planes directly: the floor for the CPU reference.
void BM_LibyuvI420ToArgb(benchmark::State& state) {
  const auto frame = Frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  ArgbImage out(frame.width, frame.height);
  for (auto _ : state) {
    libyuv::I420ToARGB(frame.planes[0].data(), frame.lineSizes[0], frame.planes[1].data(),
                       frame.lineSizes[1], frame.planes[2].data(), frame.lineSizes[2], out.Row(0),
                       static_cast<int>(out.Stride()), frame.width, frame.height);
    benchmark::DoNotOptimize(out.Row(0));
  }
}
BENCHMARK(BM_LibyuvI420ToArgb)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// The CPU reference of the YUV shader: the material's three textures and cut shares to a picture.
void BM_YuvShaderConvert(benchmark::State& state) {
  VideoImage image;
  app::YUVPlayer& player = image.player;
  player.SetYUVFrame(Frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  ArgbImage picture;
  for (auto _ : state) {
    YuvShader::ConvertInto(*player.RenderMaterial(), picture);
    benchmark::DoNotOptimize(picture.Row(0));
  }
}
BENCHMARK(BM_YuvShaderConvert)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// One frame through the player on the CPU side: three planes loaded into their textures and
// handed over, the material and rectangle updated.
void BM_YUVPlayerSetFrame(benchmark::State& state) {
  VideoImage image;
  app::YUVPlayer& player = image.player;
  const auto frame = Frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  player.SetYUVFrame(frame);
  for (auto _ : state) {
    player.SetYUVFrame(frame);
  }
}
BENCHMARK(BM_YUVPlayerSetFrame)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// A copy of the same three planes: what an upload of them costs at least.
void BM_CopyThreePlanes(benchmark::State& state) {
  const auto frame = Frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<uint8_t> copies[3];
  for (size_t i = 0; i < 3; ++i) {
    copies[i].resize(frame.planes[i].size());
  }
  for (auto _ : state) {
    for (size_t i = 0; i < 3; ++i) {
      std::memcpy(copies[i].data(), frame.planes[i].data(), frame.planes[i].size());
    }
    benchmark::DoNotOptimize(copies[0].data());
  }
}
BENCHMARK(BM_CopyThreePlanes)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
