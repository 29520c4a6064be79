#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include "media/YUVPlayer.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RectTransform.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/YuvShader.h"
#include "platform/rtc/VideoTestPattern.h"
#include "shell/window/YuvTextureSurface.h"

namespace {

using namespace platform;

// The window's renderer (SDL's software renderer, as the window makes it) over a surface of the
// frame's size, so that no display is needed.
struct Target {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  Target(int width, int height)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface)) {}
  ~Target() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

// A 1280 × 720 or 1920 × 1080 video image as a screen builds it, its first frame shown, on the
// window's surface for it.
struct WindowVideo {
  FrameLoop loop;
  SceneObject& object = loop.Scenes().CreateObject("Video");
  app::YUVPlayer* player = nullptr;
  Target target;
  std::unique_ptr<shell::YuvTextureSurface> surface;
  shell::YuvTextureSurface::PixelRect box;

  WindowVideo(int width, int height) : target(width, height), box{0, 0, width, height} {
    object.AddComponent<RectTransform>().SetSizeDelta(
        {static_cast<float>(width), static_cast<float>(height)});
    auto& image = object.AddComponent<RawImage>();
    image.SetMaterial(YuvShader::NewMaterial());
    player = &object.AddComponent<app::YUVPlayer>();
    auto padded = [](int bytes) { return (bytes + 63) / 64 * 64; };
    player->SetYUVFrame(*rtc::VideoTestPattern::Make(
        "bars", width, height, 0, {padded(width), padded(width / 2), padded(width / 2)}));
    surface = std::make_unique<shell::YuvTextureSurface>(image);
  }

  void Draw() {
    surface->Draw(target.renderer, box, box);
    // Drawing is queued until the window presents.
    SDL_RenderFlush(target.renderer);
    benchmark::DoNotOptimize(target.surface->pixels);
  }
};

// One frame's upload and draw on the window's path: the player has loaded the planes (their
// textures' versions moved), the surface fills its planar texture with them and the renderer
// converts and draws it one to one.
void BM_WindowUploadAndDraw(benchmark::State& state) {
  WindowVideo video(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    video.player->TextureY()->Apply();
    video.Draw();
  }
  if (video.surface->Uploads() != static_cast<uint64_t>(state.iterations())) {
    state.SkipWithError("a frame was not uploaded");
  }
}
BENCHMARK(BM_WindowUploadAndDraw)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// The draw alone, of a texture already filled: what a repaint of an unchanged frame costs.
void BM_WindowDrawOnly(benchmark::State& state) {
  WindowVideo video(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  video.Draw();
  for (auto _ : state) {
    video.Draw();
  }
}
BENCHMARK(BM_WindowDrawOnly)->Args({1280, 720})->Unit(benchmark::kMicrosecond);

}  // namespace
