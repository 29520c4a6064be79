#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "GpuFixture.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/YuvShader.h"

namespace platform::gpu::testing {
namespace {

// A YUV material of `width` × `height` pictures in planes of the given line sizes, filled with
// random bytes (padding too): every colour, in range and far out of it.
struct Stream {
  Stream(int width, int height, std::array<int, 3> lineSizes, uint32_t seed = 1) : random(seed) {
    material = YuvShader::NewMaterial();
    const int chromaRows = (height + 1) / 2;
    planes = {std::make_shared<Texture2D>(lineSizes[0], height, TextureFormat::Alpha8, false),
              std::make_shared<Texture2D>(lineSizes[1], chromaRows, TextureFormat::Alpha8, false),
              std::make_shared<Texture2D>(lineSizes[2], chromaRows, TextureFormat::Alpha8, false)};
    material->SetTexture(YuvShader::kYTex, planes[0]);
    material->SetTexture(YuvShader::kUTex, planes[1]);
    material->SetTexture(YuvShader::kVTex, planes[2]);
    const int chromaWidth = (width + 1) / 2;
    material->SetFloat(YuvShader::kYCutPercent, static_cast<float>(width) / lineSizes[0]);
    material->SetFloat(YuvShader::kUCutPercent, static_cast<float>(chromaWidth) / lineSizes[1]);
    material->SetFloat(YuvShader::kVCutPercent, static_cast<float>(chromaWidth) / lineSizes[2]);
    Next();
  }

  // New random texels in every plane.
  void Next() {
    for (auto& plane : planes) {
      std::vector<uint8_t> texels(plane->ByteSize());
      for (auto& t : texels) {
        t = static_cast<uint8_t>(random());
      }
      plane->LoadRawTextureData(texels.data(), texels.size());
      plane->Apply();
    }
  }

  std::mt19937 random;
  std::shared_ptr<Material> material;
  std::array<std::shared_ptr<Texture2D>, 3> planes;
};

// The picture at one pixel per texel, turned by `degrees` about the box's centre, which sits at
// (cx, cy); `kind` says who draws it.
DisplayItem PictureItem(const std::shared_ptr<Material>& material, int width, int height,
                        double degrees, float cx, float cy, DisplayItem::Kind kind) {
  DisplayItem item;
  item.kind = kind;
  item.width = static_cast<float>(width);
  item.height = static_cast<float>(height);
  item.matrix = Affine::Translation(cx, cy)
                    .Then(Affine::Rotation(degrees))
                    .Then(Affine::Translation(-width / 2.0, -height / 2.0));
  item.bound = item.matrix.MapBound(UiRect{0, 0, item.width, item.height});
  item.material = material;
  if (kind == DisplayItem::Kind::Picture) {
    item.surfaceVersion = YuvShader::PictureVersion(*material);
  }
  return item;
}

DisplayList Frame(DisplayItem picture, DisplayItem::Kind backdrop) {
  DisplayItem clear;
  clear.kind = backdrop;
  clear.width = GpuFixture::kWidth;
  clear.height = GpuFixture::kHeight;
  clear.bound = UiRect{0, 0, clear.width, clear.height};
  clear.background = StyleColor{0.2f, 0.4f, 0.6f, 1};
  return DisplayList{clear, std::move(picture)};
}

using YuvOnGpu = GpuFixture;

struct Case {
  const char* name;
  int width;
  int height;
  std::array<int, 3> lineSizes;
  // The chroma planes' cut shares cover one column less than the picture needs: the last
  // pixel column repeats the one before, as in the reference.
  bool shortChroma = false;
};

// The GPU's picture is the CPU reference's within 2 per channel, at every pixel of the box (its
// outermost ring, where the reference's edge is smoothed, aside): padded rows, odd sizes, the
// edge the chroma planes do not cover, each at the four rotations, all over random colours
// (clamped, never wrapped round).
TEST_F(YuvOnGpu, ThePictureIsTheCpuReferencesAtEveryRotationSizeAndColour) {
  const Case cases[] = {
      {"padded rows", 96, 64, {112, 64, 64}},
      {"tight rows", 64, 48, {64, 32, 32}},
      {"odd size", 37, 23, {48, 32, 32}},
      {"short chroma", 40, 30, {48, 32, 32}, true},
  };
  for (const Case& c : cases) {
    Stream stream(c.width, c.height, c.lineSizes, 7);
    if (c.shortChroma) {
      const float share = static_cast<float>(c.width / 2 - 1) / c.lineSizes[1];
      stream.material->SetFloat(YuvShader::kUCutPercent, share);
      stream.material->SetFloat(YuvShader::kVCutPercent, share);
    }
    for (const double degrees : {0.0, 90.0, 180.0, 270.0}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(degrees)));
      // Same parity of the sides keeps the corners on whole pixels when turned.
      const float cx = 120 + (c.width % 2) * 0.5f;
      const float cy = 100 + (c.height % 2) * 0.5f;
      painter->Invalidate();
      ASSERT_TRUE(Compose(Frame(PictureItem(stream.material, c.width, c.height, degrees, cx, cy,
                                            DisplayItem::Kind::GpuPicture),
                                DisplayItem::Kind::Backdrop)));
      const ArgbImage gpu = Read();

      FramePainter reference(kWidth, kHeight, 1);
      const DisplayItem cpuItem = PictureItem(stream.material, c.width, c.height, degrees, cx, cy,
                                              DisplayItem::Kind::Picture);
      const UiRect box = cpuItem.bound;
      reference.Paint(Frame(cpuItem, DisplayItem::Kind::Clear));
      cairo_surface_t* surface = reference.Surface();
      const int stride = cairo_image_surface_get_stride(surface);
      int worst = 0;
      for (int y = static_cast<int>(box.y) + 1; y < static_cast<int>(box.y + box.height) - 1; ++y) {
        const uint8_t* cpuRow = cairo_image_surface_get_data(surface) + y * stride;
        for (int x = static_cast<int>(box.x) + 1; x < static_cast<int>(box.x + box.width) - 1;
             ++x) {
          for (int channel = 0; channel < 3; ++channel) {
            worst = std::max(
                worst, std::abs(int{gpu.Row(y)[4 * x + channel]} - int{cpuRow[4 * x + channel]}));
          }
        }
      }
      EXPECT_LE(worst, 2);
      // Outside the box, the clear colour.
      EXPECT_EQ(gpu.At(2, 2), (glm::u8vec4{51, 102, 153, 255}));
    }
  }
}

// The plane textures are made once for a stream of one geometry, refilled for each frame (one
// upload per plane) and made again when a line size changes; an unchanged frame draws nothing.
TEST_F(YuvOnGpu, PlaneTexturesAreMadeOncePerGeometryAndRefilledEachFrame) {
  Stream stream(64, 48, {80, 48, 48});
  const auto frame = [&] {
    return Frame(PictureItem(stream.material, 64, 48, 0, 120, 100, DisplayItem::Kind::GpuPicture),
                 DisplayItem::Kind::Backdrop);
  };
  ASSERT_TRUE(Compose(frame()));
  EXPECT_EQ(compositor->PictureTexturesMade(), 3u);
  EXPECT_EQ(compositor->PictureUploads(), 3u);
  for (int i = 0; i < 5; ++i) {
    stream.Next();
    EXPECT_TRUE(Compose(frame()));
  }
  EXPECT_EQ(compositor->PictureTexturesMade(), 3u);
  EXPECT_EQ(compositor->PictureUploads(), 18u);
  EXPECT_FALSE(Compose(frame()));
  EXPECT_EQ(compositor->PictureUploads(), 18u);

  Stream wider(64, 48, {96, 48, 48});
  stream.material->SetTexture(YuvShader::kYTex, wider.planes[0]);
  EXPECT_TRUE(Compose(frame()));
  EXPECT_EQ(compositor->PictureTexturesMade(), 4u);
}

// A refused frame leaves the planes as they were: the picture drawn after it is the one before.
// The same frame drawn twice gives the same pixels.
TEST_F(YuvOnGpu, ARefusedFrameLeavesThePictureAndTheSameFrameDrawsTheSamePixels) {
  Stream stream(64, 48, {64, 32, 32});
  const auto frame = [&] {
    return Frame(PictureItem(stream.material, 64, 48, 90, 120, 100, DisplayItem::Kind::GpuPicture),
                 DisplayItem::Kind::Backdrop);
  };
  ASSERT_TRUE(Compose(frame()));
  const ArgbImage before = Read();
  const std::vector<uint8_t> tooShort(10, 0);
  EXPECT_FALSE(stream.planes[0]->LoadRawTextureData(tooShort.data(), tooShort.size()));
  painter->Invalidate();
  EXPECT_TRUE(Compose(frame()));
  const ArgbImage after = Read();
  ASSERT_EQ(after.Width(), before.Width());
  EXPECT_TRUE(
      std::equal(before.Row(0), before.Row(0) + before.Stride() * before.Height(), after.Row(0)));
}

}  // namespace
}  // namespace platform::gpu::testing
