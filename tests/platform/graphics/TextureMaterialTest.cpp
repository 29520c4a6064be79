/*
 * Checks how a texture takes raw bytes and how a material's copy relates to its original. The
 * texture test takes one object through a load, a refused load, an apply and a destroy, and each
 * check depends on the state the step before left. The material test changes the copy and then
 * reads the original.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/Material.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/YuvShader.h"

using namespace platform;

TEST(Texture2DTest, LoadsExactlyARowByteTimesRowsAndRefusesLessWithTheCounts) {
  Texture2D texture(640, 240, TextureFormat::Alpha8, false);
  EXPECT_EQ(texture.MipmapCount(), 1);
  // Five bytes more than the 640 * 240 = 153600 needed: the surplus is accepted and dropped.
  std::vector<uint8_t> data(640 * 240 + 5, 7);
  ASSERT_TRUE(texture.LoadRawTextureData(data.data(), data.size()));
  EXPECT_EQ(texture.Data().size(), 640u * 240);
  EXPECT_EQ(texture.Data().back(), 7);

  // Filled with 9 instead of 7, so a refused load that had begun to overwrite would show in the
  // first byte.
  std::vector<uint8_t> shorter(640 * 240 - 1, 9);
  std::string error;
  EXPECT_FALSE(texture.LoadRawTextureData(shorter.data(), shorter.size(), &error));
  EXPECT_EQ(error,
            "not enough texture data: 153599 bytes for 640 x 240 texels of 1 byte (153600 bytes)");
  // What it held stays.
  EXPECT_EQ(texture.Data().front(), 7);

  texture.Apply();
  // One Apply after one successful load gives version 1, so the load itself does not raise it.
  EXPECT_EQ(texture.Version(), 1u);
  texture.Destroy();
  EXPECT_TRUE(texture.Data().empty());
  EXPECT_FALSE(texture.LoadRawTextureData(data.data(), data.size(), &error));
  EXPECT_EQ(error, "the texture has been destroyed");
}

TEST(MaterialTest, ACopyHoldsTheSameValuesAndChangesApart) {
  const auto original = YuvShader::NewMaterial();
  for (const char* name :
       {YuvShader::kYTex, YuvShader::kUTex, YuvShader::kVTex, YuvShader::kYCutPercent,
        YuvShader::kUCutPercent, YuvShader::kVCutPercent}) {
    EXPECT_TRUE(original->HasProperty(name)) << name;
  }
  EXPECT_EQ(original->GetFloat(YuvShader::kUCutPercent), 1.0f);
  auto texture = std::make_shared<Texture2D>(4, 4, TextureFormat::Alpha8, false);
  original->SetTexture(YuvShader::kYTex, texture);
  original->SetFloat(YuvShader::kYCutPercent, 0.5f);

  const auto copy = original->Copy();
  EXPECT_EQ(copy->ShaderName(), original->ShaderName());
  // Equal shared pointers: the copy refers to the same texture object instead of duplicating it.
  EXPECT_EQ(copy->GetTexture(YuvShader::kYTex), texture);
  EXPECT_EQ(copy->GetFloat(YuvShader::kYCutPercent), 0.5f);
  copy->SetFloat(YuvShader::kYCutPercent, 0.25f);
  copy->SetTexture(YuvShader::kYTex, nullptr);
  EXPECT_EQ(original->GetFloat(YuvShader::kYCutPercent), 0.5f);
  EXPECT_EQ(original->GetTexture(YuvShader::kYTex), texture);
}
