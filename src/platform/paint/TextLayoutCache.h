#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/paint/FontContext.h"

namespace platform {

// Shaped texts kept between paints, so that a frame that paints what it painted before shapes
// nothing. Entries not used for a number of frames are dropped.
class TextLayoutCache {
 public:
  explicit TextLayoutCache(std::shared_ptr<const FontContext> fonts);
  ~TextLayoutCache();
  TextLayoutCache(const TextLayoutCache&) = delete;
  TextLayoutCache& operator=(const TextLayoutCache&) = delete;

  // Owned by the cache; valid until the next EndFrame that drops it.
  PangoLayout* Get(std::string_view text, const TextLook& look);
  // Drops what the last frames did not use.
  void EndFrame();
  size_t Size() const { return entries.size(); }

 private:
  struct Entry {
    PangoLayout* layout = nullptr;
    uint64_t usedFrame = 0;
  };
  static constexpr uint64_t kKeepFrames = 120;

  std::shared_ptr<const FontContext> fonts;
  std::unordered_map<std::string, Entry> entries;
  uint64_t frame = 0;
};

}  // namespace platform
