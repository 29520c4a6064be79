#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/paint/FramePainter.h"
#include "platform/paint/PangoTextMeasurer.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/StyleSheet.h"

namespace platform::testing {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A document measured with the painting fonts, on a small screen, painted at a density, with
// pixel probes on what was painted.
class PaintFixture : public ::testing::Test {
 protected:
  static constexpr float kWidth = 200;
  static constexpr float kHeight = 300;

  void Load(const std::string& css, float density = 1) {
    document = std::make_unique<Document>();
    document->SetTextMeasurer(std::make_shared<PangoTextMeasurer>());
    document->AddStyleSheet(StyleSheet::Parse(css, "test"));
    painter = std::make_unique<FramePainter>(kWidth, kHeight, density);
  }

  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> element, const std::string& cls) {
    element->AddClass(cls);
    document->Root().Add(element);
    return element;
  }

  bool Paint() { return painter->Paint(painter->Record({document.get()})); }

  // The colour at a logical point, with the premultiplied alpha of an opaque surface taken out.
  Rgb At(float x, float y) const {
    cairo_surface_t* s = painter->Surface();
    const int px = static_cast<int>(x * painter->Density());
    const int py = static_cast<int>(y * painter->Density());
    const unsigned char* row = cairo_image_surface_get_data(s) +
                               static_cast<ptrdiff_t>(py) * cairo_image_surface_get_stride(s);
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
    return Rgb{static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
               static_cast<int>(v & 0xFF)};
  }

  // Whether some pixel of the logical rectangle has this colour (within `slack` per channel).
  bool AnyIn(float x, float y, float w, float h, Rgb c, int slack = 24) const {
    for (float py = y; py < y + h; py += 0.5f) {
      for (float px = x; px < x + w; px += 0.5f) {
        const Rgb p = At(px, py);
        if (std::abs(p.r - c.r) <= slack && std::abs(p.g - c.g) <= slack &&
            std::abs(p.b - c.b) <= slack) {
          return true;
        }
      }
    }
    return false;
  }

  FrameLoop loop;
  std::unique_ptr<Document> document;
  std::unique_ptr<FramePainter> painter;
};

}  // namespace platform::testing
