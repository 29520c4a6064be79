/*
 * Splits a packed RGB colour into bytes and turns each from sRGB to linear light, with alpha fixed
 * at 1. For example 0x7B is 123, or 0.482, and becomes about 0.198.
 */
#include "modelgen/Material.h"

#include <cmath>
#include <utility>

namespace modelgen {

namespace {

float Linear(unsigned channel) {
  const float c = static_cast<float>(channel) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

Material Material::FromSrgb(std::string name, unsigned rgb, float roughness) {
  Material m;
  m.name = std::move(name);
  m.baseColor = {Linear((rgb >> 16) & 0xFF), Linear((rgb >> 8) & 0xFF), Linear(rgb & 0xFF), 1.0f};
  m.roughness = roughness;
  return m;
}

}  // namespace modelgen
