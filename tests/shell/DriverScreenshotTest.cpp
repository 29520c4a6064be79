#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "DriverFixture.h"
#include "platform/graphics/Camera.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/UiInput.h"

namespace shell::testing {
namespace {

using Json = nlohmann::json;

// A PNG read back, probed at logical points (the headless screen is one pixel per point).
class Png {
 public:
  explicit Png(const std::filesystem::path& file)
      : surface(cairo_image_surface_create_from_png(file.c_str())) {}
  ~Png() { cairo_surface_destroy(surface); }
  bool Ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(surface); }
  int Height() const { return cairo_image_surface_get_height(surface); }
  // Red, green, blue 0..255 of an opaque pixel.
  std::array<int, 3> At(float x, float y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) *
                                                                    stride)[static_cast<int>(x)];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
  }
  bool AnyNear(const platform::UiRect& r, std::array<int, 3> c, int slack) const {
    for (float y = r.y; y < r.y + r.height; ++y) {
      for (float x = r.x; x < r.x + r.width; ++x) {
        const auto p = At(x, y);
        if (std::abs(p[0] - c[0]) <= slack && std::abs(p[1] - c[1]) <= slack &&
            std::abs(p[2] - c[2]) <= slack) {
          return true;
        }
      }
    }
    return false;
  }

 private:
  cairo_surface_t* surface;
};

class DriverScreenshot : public DriverFixture {
 protected:
  std::filesystem::path Shot(const std::string& name) {
    const auto path = folder / (name + ".png");
    const Json answer = Ok({{"cmd", "screenshot"}, {"path", path.string()}});
    EXPECT_EQ(answer["width"], 360);
    EXPECT_EQ(answer["height"], 780);
    return path;
  }
};

TEST_F(DriverScreenshot, AToastPaintsItsDarkBoxAndWhiteTextWhereItIs) {
  Boot();
  Ok({{"cmd", "until"}, {"scene", "Login"}, {"timeout", 15}});
  Ok({{"cmd", "type"}, {"name", "vln-login__phone-inner"}, {"text", "123"}});
  Ok({{"cmd", "tap"}, {"name", "vlnLoginCodeBtn"}});
  const Json toasts = Ok({{"cmd", "toasts"}})["toasts"];
  ASSERT_EQ(toasts.size(), 1u);
  Ok({{"cmd", "step"}, {"frames", 30}});  // shown in full

  platform::Element* text = platform::UiInput::FindByText(toasts[0].get<std::string>());
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->Parent(), nullptr);
  const platform::UiRect box = text->Parent()->WorldBound();
  const platform::UiRect label = text->WorldBound();
  const Png png(Shot("toast"));
  ASSERT_TRUE(png.Ok());
  EXPECT_EQ(png.Width(), 360);
  // The box is 30% grey at 90% over the light page; the text white.
  const auto inBox = png.At(box.x + 3, box.y + box.height / 2);
  EXPECT_NEAR(inBox[0], 0.9 * 77 + 0.1 * 255, 16);
  EXPECT_TRUE(png.AnyNear(label, {255, 255, 255}, 40));
  EXPECT_FALSE(
      png.AnyNear(platform::UiRect{box.x, box.y + box.height + 4, box.width, 4}, inBox, 4));
}

TEST_F(DriverScreenshot, APathIsNeededAndOneThatCannotBeWrittenIsRefused) {
  Boot();
  EXPECT_NE(Refused({{"cmd", "screenshot"}}).find("path"), std::string::npos);
  EXPECT_NE(Refused({{"cmd", "screenshot"}, {"path", (folder / "none" / "x.png").string()}})
                .find("cannot be written"),
            std::string::npos);
}

}  // namespace
}  // namespace shell::testing
