/*
 * Draws a material's Y, U and V textures as one RGB picture in a box, with a GL program built once
 * in `Create`. `Draw` finds or makes the material's `YuvPlanes`, lets them upload what changed,
 * then binds them to texture units 0 to 2 and draws a quad. Entries are keyed by the material's
 * address, and a weak pointer tells whether that address still means the same material. `EndFrame`
 * belongs after a frame's draws: it drops entries not drawn since its previous call and folds
 * their counts into running totals.
 */
#include "platform/gpu/YuvPictureDrawer.h"

#include <GLES3/gl3.h>

#include <array>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/gpu/QuadShader.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/YuvShader.h"

namespace platform::gpu {

namespace {

// The CPU reference's rules, texel for texel: a cut share covers round(share × width) texels of
// a plane; the chroma planes hold one sample per two pixels each way, and where they cover
// less than the luma plane (an odd last column or row) the last covered pixel repeats. Integer
// texel reads, so every texel is the reference's.
constexpr const char* kYuvFragmentShader = R"(#version 300 es
precision highp float;
precision highp int;
uniform highp sampler2D _YTex;
uniform highp sampler2D _UTex;
uniform highp sampler2D _VTex;
uniform float _YCutPercent;
uniform float _UCutPercent;
uniform float _VCutPercent;
uniform float u_opacity;
in vec2 v_uv;
out vec4 fragColor;

int Covered(float share, int width) {
  return clamp(int(floor(share * float(width) + 0.5)), 0, width);
}

void main() {
  ivec2 ySize = textureSize(_YTex, 0);
  ivec2 uSize = textureSize(_UTex, 0);
  ivec2 vSize = textureSize(_VTex, 0);
  int width = Covered(_YCutPercent, ySize.x);
  int chroma = min(Covered(_UCutPercent, uSize.x), Covered(_VCutPercent, vSize.x));
  int coveredWidth = min(width, 2 * chroma);
  int coveredHeight = min(ySize.y, 2 * min(uSize.y, vSize.y));
  if (coveredWidth <= 0 || coveredHeight <= 0) {
    fragColor = vec4(0.0);
    return;
  }
  // u times the luma plane's cut share of its width, in texels; the chroma texel is half of it.
  int x = clamp(int(floor(v_uv.x * _YCutPercent * float(ySize.x))), 0, coveredWidth - 1);
  int y = clamp(int(floor(v_uv.y * float(ySize.y))), 0, coveredHeight - 1);
  float luma = texelFetch(_YTex, ivec2(x, y), 0).r * 255.0 - 16.0;
  float u = texelFetch(_UTex, ivec2(x / 2, y / 2), 0).r * 255.0 - 128.0;
  float v = texelFetch(_VTex, ivec2(x / 2, y / 2), 0).r * 255.0 - 128.0;
  // BT.601's coefficients in sixty-fourths, as the CPU reference holds them (its blue weight
  // of 2.018 stops at 2), so that both give the same picture.
  float c = 1.164 * luma;
  vec3 rgb = vec3(c + 1.59375 * v, c - 0.390625 * u - 0.8125 * v, c + 2.0 * u) / 255.0;
  fragColor = vec4(clamp(rgb, 0.0, 1.0) * u_opacity, u_opacity);
}
)";

// A share that is not a number covers nothing, as in the reference.
float FiniteShare(float share) {
  // Infinities become 0 as well. A share of 0 on any plane makes the shader's covered width 0, so
  // every pixel comes out transparent.
  return std::isfinite(share) ? share : 0.0f;
}

}  // namespace

std::unique_ptr<YuvPictureDrawer> YuvPictureDrawer::Create(std::string* error) {
  auto program = GlProgram::Build(YuvShader::kName, kQuadVertexShader, kYuvFragmentShader, error);
  if (!program) {
    return nullptr;
  }
  // The constructor is private, so `std::make_unique` could not reach it.
  return std::unique_ptr<YuvPictureDrawer>(new YuvPictureDrawer(std::move(program)));
}

YuvPictureDrawer::YuvPictureDrawer(std::unique_ptr<GlProgram> built) : program(std::move(built)) {}

bool YuvPictureDrawer::Draw(const std::shared_ptr<const Material>& material,
                            const glm::mat3& boxToClip, const glm::vec2& size, float opacity) {
  if (!material || material->ShaderName() != YuvShader::kName) {
    return false;
  }
  // Inserts an empty entry on a material's first draw; the null `planes` below marks it as new.
  Entry& entry = entries[material.get()];
  // The map's key does not keep the material alive, so a later material can get the same address.
  // The expired weak pointer then locks to null, differs from `material`, and the old planes are
  // replaced.
  if (!entry.planes || entry.material.lock() != material) {
    // A new material, or another at the address of one that went.
    if (entry.planes) {
      // Replacing the planes would lose their counts, so they are saved first and the totals never
      // drop.
      madeBefore += entry.planes->TexturesMade();
      uploadsBefore += entry.planes->Uploads();
    }
    entry.material = material;
    entry.planes = std::make_unique<YuvPlanes>();
  }
  // Set before `Follow` can fail, so a material whose planes are missing for a while keeps its
  // textures through `EndFrame`.
  entry.drawn = true;
  // Must come before the binding loop: `Follow` binds textures on whichever unit is active and
  // would disturb the bindings made there.
  if (!entry.planes->Follow(*material)) {
    return false;
  }
  program->Use();
  const std::array<const char*, 3> textures{YuvShader::kYTex, YuvShader::kUTex, YuvShader::kVTex};
  for (size_t i = 0; i < textures.size(); ++i) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_2D, entry.planes->Texture(i));
    // A sampler uniform takes the number of the texture unit, not the texture's id.
    glUniform1i(program->Uniform(textures[i]), static_cast<GLint>(i));
  }
  for (const char* share :
       {YuvShader::kYCutPercent, YuvShader::kUCutPercent, YuvShader::kVCutPercent}) {
    glUniform1f(program->Uniform(share), FiniteShare(material->GetFloat(share)));
  }
  glUniform1f(program->Uniform("u_opacity"), opacity);
  // No transpose is needed, as glm stores matrices by column, the order GL expects.
  glUniformMatrix3fv(program->Uniform("u_boxToClip"), 1, GL_FALSE, glm::value_ptr(boxToClip));
  glUniform2f(program->Uniform("u_boxSize"), size.x, size.y);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // The loop leaves unit 2 active; going back to unit 0 keeps later texture binds from landing
  // there.
  glActiveTexture(GL_TEXTURE0);
  return true;
}

void YuvPictureDrawer::EndFrame() {
  for (auto it = entries.begin(); it != entries.end();) {
    // An expired material goes even if it was drawn in this frame, since nobody can draw it again.
    if (!it->second.drawn || it->second.material.expired()) {
      if (it->second.planes) {
        madeBefore += it->second.planes->TexturesMade();
        uploadsBefore += it->second.planes->Uploads();
      }
      it = entries.erase(it);
    } else {
      // Cleared for the coming frame, so an entry survives the next call only if `Draw` marks it
      // again.
      it->second.drawn = false;
      ++it;
    }
  }
}

uint64_t YuvPictureDrawer::TexturesMade() const {
  uint64_t sum = madeBefore;
  for (const auto& [key, entry] : entries) {
    sum += entry.planes ? entry.planes->TexturesMade() : 0;
  }
  return sum;
}

uint64_t YuvPictureDrawer::Uploads() const {
  uint64_t sum = uploadsBefore;
  for (const auto& [key, entry] : entries) {
    sum += entry.planes ? entry.planes->Uploads() : 0;
  }
  return sum;
}

// Looks up without inserting. The pointer stays owned by the entry and dangles once `EndFrame`
// erases it or `Draw` replaces the planes.
YuvPlanes* YuvPictureDrawer::PlanesOf(const Material& material) {
  const auto it = entries.find(&material);
  return it != entries.end() ? it->second.planes.get() : nullptr;
}

}  // namespace platform::gpu
