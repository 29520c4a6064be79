/*
 * Keeps one Pango layout per text and look, stamped with the frame that last asked for it.
 * EndFrame advances the frame count that the stamps are compared with.
 */
#include "platform/paint/TextLayoutCache.h"

#include <pango/pangocairo.h>

#include "platform/paint/TextLookKey.h"

namespace platform {

TextLayoutCache::TextLayoutCache(std::shared_ptr<const FontContext> fonts)
    : fonts(std::move(fonts)) {}

TextLayoutCache::~TextLayoutCache() {
  for (auto& [key, entry] : entries) {
    g_object_unref(entry.layout);
  }
}

PangoLayout* TextLayoutCache::Get(std::string_view text, const TextLook& look) {
  std::string key = TextLookKey(text, look);
  auto it = entries.find(key);
  if (it == entries.end()) {
    it = entries.emplace(std::move(key), Entry{fonts->MakeLayout(text, look), frame}).first;
  }
  it->second.usedFrame = frame;
  return it->second.layout;
}

void TextLayoutCache::EndFrame() {
  ++frame;
  if (frame % kKeepFrames != 0) {
    return;
  }
  for (auto it = entries.begin(); it != entries.end();) {
    // Sweeps run at multiples of 120. A layout last used in frame 100 goes at 240, one used in 130
    // stays until 360.
    if (it->second.usedFrame + kKeepFrames < frame) {
      g_object_unref(it->second.layout);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
