#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/paint/TextLook.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

namespace platform {

// The one place text is shaped: a font map and context with fixed font options, so that a
// text measured for layout is the text painted, at any density, in a window or a screenshot.
// Lines are set without hinting of metrics, in logical pixels.
class FontContext {
 public:
  // The CJK face of the installed Noto fonts, which covers Latin as well.
  static constexpr const char* kFamily = "Noto Sans CJK SC";

  FontContext();
  ~FontContext();
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;

  // The context the whole process shares.
  static std::shared_ptr<FontContext> Shared();

  // A new layout of `text` in `look` (the caller unrefs it).
  PangoLayout* MakeLayout(std::string_view text, const TextLook& look) const;

 private:
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;
};

}  // namespace platform
