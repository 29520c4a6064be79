#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "GpuFixture.h"
#include "platform/gpu/GlProgram.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/paint/PangoTextMeasurer.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/StyleSheet.h"

namespace platform::gpu::testing {
namespace {

constexpr const char* kBubbles = R"(
.bubble { margin: 6px; padding: 8px 12px; border-radius: 12px; font-size: 15px;
          color: #222222; background-color: #FBCB85; align-self: flex-start; }
)";

// A document of chat bubbles over the clear colour, drawn by the GPU.
class UiOnGpu : public GpuFixture {
 protected:
  void SetUp() override {
    GpuFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    document = std::make_unique<Document>();
    document->SetTextMeasurer(std::make_shared<PangoTextMeasurer>());
    document->AddStyleSheet(StyleSheet::Parse(kBubbles, "bubbles"));
    for (int i = 0; i < 4; ++i) {
      auto bubble = std::make_shared<Label>("你好，今天过得怎么样？" + std::to_string(i));
      bubble->AddClass("bubble");
      document->Root().Add(bubble);
      bubbles.push_back(bubble);
    }
  }

  bool Draw(Pictures pictures = Pictures::OnGpu) {
    painter->Paint(painter->Record({document.get()}, pictures));
    return compositor->Compose(*painter);
  }

  std::unique_ptr<Document> document;
  std::vector<std::shared_ptr<Label>> bubbles;
};

// The painted frame is uploaded whole once, then only where the painter damaged it: a changed
// bubble uploads its own region and nothing else, and the frame drawn again only there is the
// frame drawn whole; an idle frame uploads and draws nothing.
TEST_F(UiOnGpu, OnlyTheDamagedRectanglesAreUploaded) {
  ASSERT_TRUE(Draw());
  const uint64_t whole = static_cast<uint64_t>(painter->PixelWidth()) * painter->PixelHeight();
  EXPECT_EQ(compositor->UiPixelsUploaded(), whole);
  EXPECT_EQ(compositor->Composes(), 1u);

  EXPECT_FALSE(Draw());
  EXPECT_EQ(compositor->UiPixelsUploaded(), whole);
  EXPECT_EQ(compositor->Composes(), 1u);

  bubbles[2]->SetText("好的");
  ASSERT_TRUE(Draw());
  const auto& damage = painter->LastDamage();
  const uint64_t changed = static_cast<uint64_t>(damage.width) * damage.height;
  EXPECT_EQ(compositor->UiPixelsUploaded() - whole, changed);
  EXPECT_LT(changed, whole / 4);
  EXPECT_EQ(compositor->UiUploads(), 2u);

  const ArgbImage partly = Read();
  painter->Invalidate();
  ASSERT_TRUE(Draw());
  const ArgbImage again = Read();
  EXPECT_TRUE(
      std::equal(partly.Row(0), partly.Row(0) + partly.Stride() * partly.Height(), again.Row(0)));
}

// The GPU's frame is the software path's: the same pixels within rounding (the painted layer
// is blended over the clear colour once instead of painted onto it), and the same frame drawn
// twice gives identical pixels.
TEST_F(UiOnGpu, TheFrameIsTheSoftwarePathsAndRepeatsExactly) {
  ASSERT_TRUE(Draw());
  const ArgbImage first = Read();
  painter->Invalidate();
  ASSERT_TRUE(Draw());
  const ArgbImage second = Read();
  ASSERT_EQ(first.Width(), second.Width());
  EXPECT_TRUE(
      std::equal(first.Row(0), first.Row(0) + first.Stride() * first.Height(), second.Row(0)));

  FramePainter software(kWidth, kHeight, 1);
  software.Paint(software.Record({document.get()}));
  cairo_surface_t* surface = software.Surface();
  const int stride = cairo_image_surface_get_stride(surface);
  int worst = 0;
  for (int y = 0; y < first.Height(); ++y) {
    const uint8_t* row = cairo_image_surface_get_data(surface) + y * stride;
    for (int x = 0; x < first.Width() * 4; ++x) {
      worst = std::max(worst, std::abs(int{first.Row(y)[x]} - int{row[x]}));
    }
  }
  EXPECT_LE(worst, 2);
}

// A shader that does not compile gives no program, and its compiler's log is in the error log.
TEST_F(UiOnGpu, AShaderThatDoesNotCompileLogsItsLog) {
  auto capture = std::make_shared<CaptureLogSink>();
  Logger::Instance().AddSink(capture);
  std::string error;
  const auto program = GlProgram::Build("broken", "#version 300 es\nvoid main() { nonsense; }\n",
                                        "#version 300 es\nvoid main() {}\n", &error);
  Logger::Instance().RemoveSink(capture);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(error, "broken: the vertex shader does not compile");
  EXPECT_TRUE(capture->Contains("gpu: the vertex shader of \"broken\" does not compile: "));
  EXPECT_TRUE(capture->Contains("nonsense"));
}

}  // namespace
}  // namespace platform::gpu::testing
