#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../DriverFixture.h"
#include "../TurnedCorners.h"
#include "VirtualDisplay.h"
#include "media/AgentVideo.h"
#include "media/YUVPlayer.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/gpu/FrameCompositor.h"
#include "platform/graphics/RawImage.h"
#include "platform/paint/ElementSurface.h"
#include "platform/paint/FramePainter.h"
#include "shell/window/DesktopWindow.h"
#include "shell/window/YuvTextureSurface.h"

namespace shell::testing {
namespace {

constexpr int64_t kFrame = 1'000'000'000 / 60;
using Rgb = TurnedCorners::Rgb;

// Device pixels as 0xAARRGGBB words, rows top first.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> words;
  Rgb At(int x, int y) const {
    const uint32_t v = words[static_cast<size_t>(y) * static_cast<size_t>(width) + x];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
  }
};

// The video element in a real window on a private X server, on the window's GPU path (the YUV
// shader on OpenGL ES 3) and on its software path (SDL's software renderer converts): either
// draws the frame, the painter's CPU reference paints the same frame.
class WindowVideoTest : public DriverFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  static void SetUpTestSuite() {
    KeepGlDriverLoaded();
    display = new VirtualDisplay();
  }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }

  void SetUp() override {
    if (display->Name().empty()) {
      GTEST_SKIP() << "no virtual display (Xvfb) can be started";
    }
    DriverFixture::SetUp();
    ::setenv("DISPLAY", display->Name().c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("COMPANION_RENDERER", GetParam(), 1);
    Boot();
    window = std::make_unique<DesktopWindow>(*runtime);
    std::string error;
    if (!window->Open(&error)) {
      GTEST_SKIP() << "no window on the virtual display " << display->Name() << ": " << error;
    }
    if (std::string(GetParam()) == "gles3") {
      ASSERT_NE(window->Compositor(), nullptr) << "the window has no GPU path here";
    }
    auto& scenes = runtime->Loop().Scenes();
    video = &app::AgentVideo::AttachTo(scenes.ActiveScene(), 320, 320);
    scenes.MarkPersistent(video->GetSceneObject());
    Frames(2);
  }

  void TearDown() override {
    if (display->Name().empty()) {
      return;
    }
    window.reset();
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("COMPANION_RENDERER");
    DriverFixture::TearDown();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      window->RunFrame(kFrame);
    }
  }

  void Show(int rotation, std::array<int, 3> lineSizes = {336, 176, 176}) {
    Ok({{"cmd", "video"},
        {"width", 320},
        {"height", 240},
        {"rotation", rotation},
        {"line_sizes", lineSizes}});
    Frames(1);
  }

  // Where the last frame put the video, in device pixels.
  platform::UiRect VideoBox() const {
    platform::FramePainter& painter = runtime->Painter();
    for (const auto& item : painter.Painted()) {
      if (item.kind == platform::DisplayItem::Kind::Surface ||
          item.kind == platform::DisplayItem::Kind::GpuPicture) {
        const float d = painter.Density();
        return {item.bound.x * d, item.bound.y * d, item.bound.width * d, item.bound.height * d};
      }
    }
    return {};
  }

  Pixels WindowPixels() const {
    Pixels p;
    if (platform::gpu::FrameCompositor* gpu = window->Compositor()) {
      platform::ArgbImage image;
      EXPECT_TRUE(gpu->ReadPixels(image));
      p.width = image.Width();
      p.height = image.Height();
      for (int y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.Row(y));
        p.words.insert(p.words.end(), row, row + p.width);
      }
      return p;
    }
    SDL_GetRendererOutputSize(window->Renderer(), &p.width, &p.height);
    p.words.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    EXPECT_EQ(SDL_RenderReadPixels(window->Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                   p.words.data(), p.width * 4),
              0)
        << SDL_GetError();
    return p;
  }

  // The same frame painted for a screenshot.
  Pixels ScreenshotPixels() const {
    platform::FramePainter& painter = runtime->Painter();
    painter.PaintFrame();
    cairo_surface_t* surface = painter.Surface();
    Pixels p;
    p.width = cairo_image_surface_get_width(surface);
    p.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < p.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                          static_cast<ptrdiff_t>(y) * stride);
      p.words.insert(p.words.end(), row, row + p.width);
    }
    return p;
  }

  YuvTextureSurface* Surface() const {
    const auto* image = video->Player()->GetSceneObject().GetComponent<platform::RawImage>();
    return dynamic_cast<YuvTextureSurface*>(platform::ElementSurface::Of(*image));
  }

  static VirtualDisplay* display;
  std::unique_ptr<DesktopWindow> window;
  app::AgentVideo* video = nullptr;
};

VirtualDisplay* WindowVideoTest::display = nullptr;

// For each rotation the window shows the "corners" pattern's red top left corner gone round
// clockwise, and agrees with the CPU reference within 2 per channel everywhere.
TEST_P(WindowVideoTest, TheRendererDrawsTheFrameTurnedAndAgreesWithTheCpuReference) {
  for (const auto& c : TurnedCorners::Cases()) {
    SCOPED_TRACE(c.rotation);
    Show(c.rotation);
    const platform::UiRect box = VideoBox();
    ASSERT_GT(box.width, 0);
    // 320 × 240 at one to one in the 320 × 320 box, on its side for a quarter turn.
    const float d = runtime->Painter().Density();
    EXPECT_EQ(box.width, (c.rotation % 180 == 0 ? 320 : 240) * d);
    const Pixels gpu = WindowPixels();
    const int x0 = static_cast<int>(box.x);
    const int y0 = static_cast<int>(box.y);
    const int x1 = static_cast<int>(box.x + box.width) - 1;
    const int y1 = static_cast<int>(box.y + box.height) - 1;
    TurnedCorners::Expect(c, x0, y0, x1, y1, static_cast<int>(8 * d),
                          [&](int x, int y) { return gpu.At(x, y); });

    const Pixels cpu = ScreenshotPixels();
    ASSERT_EQ(cpu.width, gpu.width);
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const Rgb a = gpu.At(x, y);
        const Rgb b = cpu.At(x, y);
        for (size_t channel = 0; channel < 3; ++channel) {
          if (std::abs(a[channel] - b[channel]) > worst) {
            worst = std::abs(a[channel] - b[channel]);
            worstX = x;
            worstY = y;
          }
        }
      }
    }
    EXPECT_LE(worst, 2) << "at " << worstX << ", " << worstY;
  }
}

// The renderer's textures live as long as the frames' geometry and line sizes: filled again for
// each frame, made again when a line size changes. On the GPU there are three plane textures
// (one upload each a frame); the software renderer has one planar texture.
TEST_P(WindowVideoTest, TheRenderersTexturesAreMadeAgainOnlyWhenTheGeometryChanges) {
  platform::gpu::FrameCompositor* gpu = window->Compositor();
  YuvTextureSurface* surface = nullptr;
  const uint64_t planes = gpu != nullptr ? 3 : 1;
  const uint64_t madeBefore = gpu != nullptr ? gpu->PictureTexturesMade() : 0;
  const uint64_t uploadsBefore = gpu != nullptr ? gpu->PictureUploads() : 0;
  const auto made = [&] {
    return gpu != nullptr ? gpu->PictureTexturesMade() - madeBefore : surface->TexturesMade();
  };
  const auto uploads = [&] {
    return gpu != nullptr ? gpu->PictureUploads() - uploadsBefore : surface->Uploads();
  };
  Show(0);
  if (gpu == nullptr) {
    surface = Surface();
    ASSERT_NE(surface, nullptr);
  }
  EXPECT_EQ(made(), planes);
  EXPECT_EQ(uploads(), planes);
  Show(0);
  EXPECT_EQ(made(), planes);
  EXPECT_EQ(uploads(), 2 * planes);
  // An idle frame draws from the textures as they are, or draws nothing.
  Frames(1);
  EXPECT_EQ(uploads(), 2 * planes);
  Show(0, {320, 160, 160});
  EXPECT_EQ(made(), 2 * planes);
  EXPECT_EQ(uploads(), 3 * planes);
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowVideoTest, ::testing::Values("gles3", "software"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace shell::testing
