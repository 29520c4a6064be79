#include <benchmark/benchmark.h>

#include <SDL.h>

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

// One frame's upload and draw on the window's path: the player has loaded the planes (their
// textures' versions moved), the surface fills its planar texture with them and the renderer
// converts and draws it one to one.
void BM_WindowUploadAndDraw(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  FrameLoop loop;
  SceneObject& object = loop.Scenes().CreateObject("Video");
  object.AddComponent<RectTransform>().SetSizeDelta(
      {static_cast<float>(width), static_cast<float>(height)});
  auto& image = object.AddComponent<RawImage>();
  image.SetMaterial(YuvShader::NewMaterial());
  auto& player = object.AddComponent<app::YUVPlayer>();
  auto padded = [](int bytes) { return (bytes + 63) / 64 * 64; };
  player.SetYUVFrame(*rtc::VideoTestPattern::Make(
      "bars", width, height, 0, {padded(width), padded(width / 2), padded(width / 2)}));
  Target target(width, height);
  shell::YuvTextureSurface surface(image);
  const shell::YuvTextureSurface::PixelRect box{0, 0, width, height};
  for (auto _ : state) {
    player.TextureY()->Apply();
    surface.Draw(target.renderer, box, box);
    // Drawing is queued until the window presents.
    SDL_RenderFlush(target.renderer);
    benchmark::DoNotOptimize(target.surface->pixels);
  }
  if (surface.Uploads() != static_cast<uint64_t>(state.iterations())) {
    state.SkipWithError("a frame was not uploaded");
  }
}
BENCHMARK(BM_WindowUploadAndDraw)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
