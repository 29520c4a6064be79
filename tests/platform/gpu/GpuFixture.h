#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/gpu/EglSurfacelessContext.h"
#include "platform/gpu/FrameCompositor.h"
#include "platform/graphics/ArgbImage.h"
#include "platform/paint/FramePainter.h"

namespace platform::gpu::testing {

// A painter and a compositor on the process's headless context. Where there is no EGL the tests
// are skipped, unless COMPANION_REQUIRE_GPU says this machine must have it (CI does).
class GpuFixture : public ::testing::Test {
 public:
  static constexpr float kWidth = 240;
  static constexpr float kHeight = 200;

 protected:
  void SetUp() override {
    std::string error;
    auto context = EglSurfacelessContext::Shared(&error);
    if (context) {
      compositor = FrameCompositor::Create(context, &error);
    }
    if (!compositor) {
      if (std::getenv("COMPANION_REQUIRE_GPU") != nullptr) {
        FAIL() << "no GPU path: " << error;
      }
      GTEST_SKIP() << "no GPU path here: " << error;
    }
    painter = std::make_unique<FramePainter>(kWidth, kHeight, 1);
  }

  // Paints `list` (only where it changed) and composes it; true when the GPU drew.
  bool Compose(DisplayList list) {
    painter->Paint(std::move(list));
    return compositor->Compose(*painter);
  }

  ArgbImage Read() {
    ArgbImage image;
    EXPECT_TRUE(compositor->ReadPixels(image));
    return image;
  }

  FrameLoop loop;
  std::unique_ptr<FrameCompositor> compositor;
  std::unique_ptr<FramePainter> painter;
};

}  // namespace platform::gpu::testing
