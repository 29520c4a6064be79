/*
 * Hands out Pango layouts by text and look, building one through the font context when no kept
 * entry matches. A use stamps its entry with the current frame number, and the end-of-frame call
 * sweeps out entries whose stamp has grown old. The cache holds a reference on its layouts and
 * gives it back in the sweep or the destructor.
 */
#include "platform/paint/TextLayoutCache.h"

#include <cstring>

#include <pango/pangocairo.h>

namespace platform {

namespace {

// The look's fields have fixed sizes and come first, so text of any content cannot be confused
// with them.
std::string KeyOf(std::string_view text, const TextLook& look) {
  std::string key;
  key.reserve(text.size() + 24);
  const auto add = [&](const auto& value) {
    char bytes[sizeof(value)];
    std::memcpy(bytes, &value, sizeof(value));
    key.append(bytes, sizeof(value));
  };
  add(look.fontSize);
  add(look.fontStyle);
  add(look.letterSpacing);
  add(look.wrap);
  add(look.ellipsis);
  add(look.width);
  add(look.align);
  key.append(text);
  return key;
}

}  // namespace

TextLayoutCache::TextLayoutCache(std::shared_ptr<const FontContext> fonts)
    : fonts(std::move(fonts)) {}

TextLayoutCache::~TextLayoutCache() {
  for (auto& [key, entry] : entries) {
    g_object_unref(entry.layout);
  }
}

PangoLayout* TextLayoutCache::Get(std::string_view text, const TextLook& look) {
  std::string key = KeyOf(text, look);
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
    // Swept at frame 240, an entry last used in frame 119 goes (119 + 120 < 240), while one from
    // frame 120 stays.
    if (it->second.usedFrame + kKeepFrames < frame) {
      g_object_unref(it->second.layout);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
