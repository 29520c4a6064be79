#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "YuvPictureOnGpu.h"
#include "platform/rtc/VideoTestPattern.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// How the GPU was left before each upload.
enum class Before {
  // The last frame's draw done (glFinish, untimed): frames at 30 or 60 a second, the GPU
  // finished long before the next frame came.
  DrawFinished,
  // The last frame's draw handed to the driver and still running (frames back to back): a
  // texture that a draw in flight reads cannot be written until it is done.
  DrawQueued,
  // No draw since the last upload: the GL path's own cost.
  NoDraw,
};

// The upload of a changed 1920 × 1080 frame on the main thread: the player has loaded the
// planes (untimed), the drawer's three plane textures take them (glTexSubImage2D each).
void Upload(benchmark::State& state, int lineSize, Before before) {
  bench::YuvPictureOnGpu picture(kWidth, kHeight, lineSize);
  if (!picture.Error().empty()) {
    state.SkipWithError(picture.Error().c_str());
    return;
  }
  const uint64_t uploads = picture.Uploads();
  for (auto _ : state) {
    state.PauseTiming();
    if (before != Before::NoDraw) {
      picture.Draw();
      if (before == Before::DrawFinished) {
        picture.Finish();
      } else {
        picture.Flush();
      }
    }
    picture.Change();
    state.ResumeTiming();
    picture.Upload();
  }
  picture.Finish();
  if (picture.Uploads() - uploads != 3 * static_cast<uint64_t>(state.iterations())) {
    state.SkipWithError("a plane was not uploaded");
  } else if (picture.TexturesMade() != 3) {
    state.SkipWithError("a plane's texture was made again for a frame of the same geometry");
  }
  state.SetBytesProcessed(static_cast<int64_t>(picture.PlaneBytes()) * state.iterations());
}

void BM_GpuUpload1080p(benchmark::State& state, int lineSize) {
  Upload(state, lineSize, Before::DrawFinished);
}
BENCHMARK_CAPTURE(BM_GpuUpload1080p, lines_1920, 1920)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GpuUpload1080p, lines_1984, 1984)->Unit(benchmark::kMicrosecond);

void BM_GpuUpload1080pAfterQueuedDraw(benchmark::State& state, int lineSize) {
  Upload(state, lineSize, Before::DrawQueued);
}
BENCHMARK_CAPTURE(BM_GpuUpload1080pAfterQueuedDraw, lines_1920, 1920)
    ->Unit(benchmark::kMicrosecond);

void BM_GpuUpload1080pNoDrawBetween(benchmark::State& state, int lineSize) {
  Upload(state, lineSize, Before::NoDraw);
}
BENCHMARK_CAPTURE(BM_GpuUpload1080pNoDrawBetween, lines_1920, 1920)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GpuUpload1080pNoDrawBetween, lines_1984, 1984)->Unit(benchmark::kMicrosecond);

// A copy of the same three planes, with the same timer stops as the upload's: what an upload of
// them costs at least. `afterDraw`: each copy follows a finished draw of the frame (untimed), as
// the upload above does, so that the caches are as that draw leaves them.
void Copy(benchmark::State& state, int lineSize, bool afterDraw) {
  const auto frame = *platform::rtc::VideoTestPattern::Make("bars", kWidth, kHeight, 0,
                                                            {lineSize, lineSize / 2, lineSize / 2});
  std::unique_ptr<bench::YuvPictureOnGpu> picture;
  if (afterDraw) {
    picture = std::make_unique<bench::YuvPictureOnGpu>(kWidth, kHeight, lineSize);
    if (!picture->Error().empty()) {
      state.SkipWithError(picture->Error().c_str());
      return;
    }
  }
  std::vector<uint8_t> copies[3];
  size_t bytes = 0;
  for (size_t i = 0; i < 3; ++i) {
    copies[i].resize(frame.planes[i].size());
    bytes += frame.planes[i].size();
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (picture) {
      picture->Draw();
      picture->Finish();
    }
    state.ResumeTiming();
    for (size_t i = 0; i < 3; ++i) {
      std::memcpy(copies[i].data(), frame.planes[i].data(), frame.planes[i].size());
    }
    benchmark::DoNotOptimize(copies[0].data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_CopyThreePlanes1080p(benchmark::State& state, int lineSize) {
  Copy(state, lineSize, false);
}
BENCHMARK_CAPTURE(BM_CopyThreePlanes1080p, lines_1920, 1920)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopyThreePlanes1080p, lines_1984, 1984)->Unit(benchmark::kMicrosecond);

void BM_CopyThreePlanes1080pAfterDraw(benchmark::State& state, int lineSize) {
  Copy(state, lineSize, true);
}
BENCHMARK_CAPTURE(BM_CopyThreePlanes1080pAfterDraw, lines_1920, 1920)
    ->Unit(benchmark::kMicrosecond);

// The draw of an uploaded frame one to one (the YUV shader over 1920 × 1080 pixels) until the
// GPU is done with it.
void BM_GpuDraw1080pToFinish(benchmark::State& state, int lineSize) {
  bench::YuvPictureOnGpu picture(kWidth, kHeight, lineSize);
  if (!picture.Error().empty()) {
    state.SkipWithError(picture.Error().c_str());
    return;
  }
  for (auto _ : state) {
    picture.Draw();
    picture.Finish();
  }
}
BENCHMARK_CAPTURE(BM_GpuDraw1080pToFinish, lines_1920, 1920)->Unit(benchmark::kMicrosecond);

// A whole video frame: the next frame into the player, uploaded and drawn until the GPU is done.
void BM_GpuFrameIntoPlayerUploadAndDraw1080pToFinish(benchmark::State& state, int lineSize) {
  bench::YuvPictureOnGpu picture(kWidth, kHeight, lineSize);
  if (!picture.Error().empty()) {
    state.SkipWithError(picture.Error().c_str());
    return;
  }
  for (auto _ : state) {
    picture.Change();
    picture.Draw();
    picture.Finish();
  }
}
BENCHMARK_CAPTURE(BM_GpuFrameIntoPlayerUploadAndDraw1080pToFinish, lines_1920, 1920)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
