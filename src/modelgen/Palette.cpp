/*
 * Builds the model's material list afresh on each call, with colours written in sRGB and stored as
 * linear by FromSrgb. An entry's place in the list is its index, so inserting or reordering
 * entries shifts the others.
 */
#include "modelgen/Palette.h"

namespace modelgen {

std::vector<Material> Palette::Materials() {
  // Hair and brow share a colour but not a roughness (0.5 and 0.7), so they are separate entries.
  return {
      Material::FromSrgb("skin", 0xFCDCC6, 0.65f),
      Material::FromSrgb("hair", 0x4A3024, 0.5f),
      Material::FromSrgb("dress", 0x7BA3EE, 0.8f),
      Material::FromSrgb("collar", 0xFFFCF5, 0.8f),
      Material::FromSrgb("shoes", 0xB5654E, 0.45f),
      Material::FromSrgb("socks", 0xFFFBF4, 0.85f),
      Material::FromSrgb("eyeWhite", 0xFFFDFA, 0.35f),
      Material::FromSrgb("iris", 0x5A3428, 0.3f),
      Material::FromSrgb("irisLight", 0xA86E48, 0.3f),
      Material::FromSrgb("pupil", 0x1E1212, 0.3f),
      Material::FromSrgb("eyeHighlight", 0xFFFFFF, 0.2f),
      Material::FromSrgb("lash", 0x2B1A16, 0.6f),
      Material::FromSrgb("brow", 0x4A3024, 0.7f),
      Material::FromSrgb("lips", 0xD0707C, 0.5f),
      Material::FromSrgb("mouthInterior", 0x5C2430, 0.8f),
      Material::FromSrgb("tongue", 0xE48A90, 0.6f),
      Material::FromSrgb("blush", 0xF8BFB4, 0.65f),
  };
}

}  // namespace modelgen
