#include <sys/stat.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ConversationFixture.h"
#include "PngProbe.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/UiInput.h"
#include "shell/ScreenOutput.h"

namespace shell::testing {
namespace {

using Json = nlohmann::json;

class DriverScreenshot : public ConversationFixture {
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
  const PngProbe png(Shot("toast"));
  ASSERT_TRUE(png.Ok());
  EXPECT_EQ(png.Width(), 360);
  // The box is 30% grey at 90% over the light page; the text white.
  const auto inBox = png.At(box.x + 3, box.y + box.height / 2);
  EXPECT_NEAR(inBox[0], 0.9 * 77 + 0.1 * 255, 16);
  EXPECT_TRUE(png.AnyNear(label, {255, 255, 255}, 40));
  EXPECT_FALSE(
      png.AnyNear(platform::UiRect{box.x, box.y + box.height + 4, box.width, 4}, inBox, 4));
}

// Where an element is painted now.
platform::UiRect BoundOf(const std::string& name) {
  platform::Element* element = platform::UiInput::Find(name);
  EXPECT_NE(element, nullptr) << name;
  return element != nullptr ? element->WorldBound() : platform::UiRect{};
}

constexpr std::array<int, 3> kAccent = {0xfa, 0xcb, 0x85};  // the switches, the user's bubbles
constexpr std::array<int, 3> kWhite = {255, 255, 255};

// Idle, a voice conversation and a text conversation with one exchange, each painted: the three
// control bars differ, and the user's bubble sits on the right in the accent colour with white
// text, the agent's on the left, near white with dark text.
TEST_F(DriverScreenshot, TheMainScreensModesLookApartAndEachBubbleSitsOnItsSide) {
  SignInRegisteredUser();
  // Out of onboarding first: its greeting ends the first text chat, then the look fades over.
  Ok({{"cmd", "tap"}, {"name", "text_icon"}});
  Until({{"log", "收到Bot退出消息"}});
  Ok({{"cmd", "step"}, {"frames", 260}});
  Until({{"visible", "text_icon"}});
  Ok({{"cmd", "step"}, {"frames", 30}});

  const platform::UiRect mic = BoundOf("mic_switch");
  const PngProbe idle(Shot("idle"));
  ASSERT_TRUE(idle.Ok());
  EXPECT_TRUE(PngProbe::Near(idle.At(mic.x + mic.width / 2, mic.y + 6), kAccent, 8));

  Ok({{"cmd", "tap"}, {"name", "mic_switch"}});
  Until({{"visible", "voice_icon"}});
  Ok({{"cmd", "step"}, {"frames", 40}});
  const platform::UiRect voiceIcon = BoundOf("voice_icon");
  const PngProbe voice(Shot("voice"));
  EXPECT_TRUE(
      PngProbe::Near(voice.At(voiceIcon.x + voiceIcon.width / 2, voiceIcon.y + 6), kAccent, 8));
  // The white panel lies where the switch was.
  EXPECT_TRUE(PngProbe::Near(voice.At(mic.x + mic.width / 2, mic.y + mic.height / 2), kWhite, 4));
  Ok({{"cmd", "tap"}, {"name", "voice_clear"}});
  Until({{"visible", "mic_switch"}});
  Ok({{"cmd", "step"}, {"frames", 30}});

  int64_t mark = LogMark();
  Ok({{"cmd", "tap"}, {"name", "text_icon"}});
  Until({{"visible", "input_wrapper"}});
  UntilLogAfter(mark, "获取聊天历史成功");
  mark = LogMark();
  Ok({{"cmd", "say"}, {"text", "你叫什么名字？"}});
  UntilLogAfter(mark, "智能体回复完成。");
  Ok({{"cmd", "step"}, {"frames", 40}});  // scrolled to the newest
  const platform::UiRect input = BoundOf("input_wrapper");
  const platform::UiRect list = BoundOf("chatScrollView");
  auto* chat = platform::UiInput::Find("chatScrollView");
  ASSERT_NE(chat, nullptr);
  const std::vector<std::shared_ptr<platform::Element>>& bubbles = chat->Children();
  ASSERT_GE(bubbles.size(), 3u);
  platform::Element& asked = *bubbles[bubbles.size() - 3];
  platform::Element& answer = *bubbles.back();
  ASSERT_TRUE(asked.HasClass("chat_self"));
  ASSERT_FALSE(answer.HasClass("chat_self"));
  const platform::UiRect self = asked.WorldBound();
  const platform::UiRect agent = answer.WorldBound();
  const PngProbe text(Shot("text"));

  EXPECT_TRUE(PngProbe::Near(text.At(input.x + input.width / 2, input.y + 4), kWhite, 4));
  // Bubbles: inside the list, each against its own side; the padding shows the background.
  for (const platform::UiRect& bubble : {self, agent}) {
    EXPECT_GE(bubble.y, list.y);
    EXPECT_LE(bubble.y + bubble.height, list.y + list.height);
  }
  EXPECT_GT(self.x, list.x + list.width / 2);
  EXPECT_NEAR(self.x + self.width, list.x + list.width, 1);
  EXPECT_NEAR(agent.x, list.x, 1);
  EXPECT_LT(agent.x + agent.width, list.x + list.width * 0.75f + 1);
  EXPECT_TRUE(PngProbe::Near(text.At(self.x + 5, self.y + self.height / 2), kAccent, 8));
  EXPECT_FALSE(text.AnyNear({list.x, self.y, list.width / 4, self.height}, kAccent, 8));
  EXPECT_TRUE(PngProbe::Near(text.At(agent.x + 5, agent.y + agent.height / 2), kWhite, 24));
  EXPECT_FALSE(PngProbe::Near(text.At(agent.x + 5, agent.y + agent.height / 2), kAccent, 40));
  // The text, inside the padding.
  const auto inner = [](const platform::UiRect& r) {
    return platform::UiRect{r.x + 12, r.y + 8, r.width - 24, r.height - 16};
  };
  EXPECT_TRUE(text.AnyNear(inner(self), kWhite, 24));
  EXPECT_TRUE(text.AnyNear(inner(agent), {0x33, 0x33, 0x33}, 40));
  EXPECT_FALSE(text.AnyNear(inner(agent), kAccent, 24));

  // The control bars, and the row above them, of the three modes.
  const platform::UiRect bottom{0, input.y, 360, 780 - input.y};
  EXPECT_GT(idle.Differing(voice, bottom, 24), 500);
  EXPECT_GT(voice.Differing(text, bottom, 24), 500);
  EXPECT_GT(idle.Differing(text, bottom, 24), 500);
}

// The sign-out dialog's buttons: each label painted in the middle of its button.
TEST_F(DriverScreenshot, ADialogButtonsLabelIsPaintedInItsMiddle) {
  SignInRegisteredUser();
  Ok({{"cmd", "tap"}, {"name", "setting"}});
  Until({{"scene", "Setting"}});
  Ok({{"cmd", "tap"}, {"name", "exitLogin"}});
  Ok({{"cmd", "step"}, {"frames", 30}});  // the dialog shown in full
  std::vector<platform::UiRect> buttons;
  for (const char* label : {"取消", "确认"}) {
    platform::Element* button = platform::UiInput::FindByText(label);
    ASSERT_NE(button, nullptr) << label;
    buttons.push_back(button->WorldBound());
  }
  const PngProbe png(Shot("dialog"));
  for (const platform::UiRect& button : buttons) {
    // The extent of what differs from the button's own colour, clear of the rounded corners
    // (where the box's white shows).
    const auto fill = png.At(button.x + 5, button.y + 5);
    float left = button.x + button.width;
    float right = button.x;
    float top = button.y + button.height;
    float bottom = button.y;
    for (float y = button.y + 5; y < button.y + button.height - 5; ++y) {
      for (float x = button.x + 5; x < button.x + button.width - 5; ++x) {
        if (!PngProbe::Near(png.At(x, y), fill, 24)) {
          left = std::min(left, x);
          right = std::max(right, x + 1);
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
        }
      }
    }
    ASSERT_LT(left, right) << "no label painted";
    // Ink, not the text's box: a glyph's side bearings may shift it a little.
    EXPECT_NEAR((left + right) / 2, button.x + button.width / 2, 4);
    EXPECT_NEAR((top + bottom) / 2, button.y + button.height / 2, 4);
  }
}

TEST_F(DriverScreenshot, APathIsNeededAndOneThatCannotBeWrittenIsRefused) {
  Boot();
  EXPECT_NE(Refused({{"cmd", "screenshot"}}).find("path"), std::string::npos);
  EXPECT_NE(Refused({{"cmd", "screenshot"}, {"path", (folder / "none" / "x.png").string()}})
                .find("cannot be written"),
            std::string::npos);
}

// A picture may show the user's own data: on either path it goes straight into a file of the
// owner's alone, whatever the umask, and never through a link planted in its place.
TEST_F(DriverScreenshot, ThePictureIsTheOwnersAloneAndNeverWrittenThroughALink) {
  namespace fs = std::filesystem;
  Boot();
  struct UmaskGuard {
    mode_t saved = ::umask(0);
    ~UmaskGuard() { ::umask(saved); }
  } umask;
  const fs::path target = folder / "someone-elses";
  std::ofstream(target) << "theirs";
  fs::permissions(target, fs::perms(0644));
  fs::create_symlink(target, folder / "linked.png");
  for (const bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "as composed");
    if (software) {
      runtime->Screen().UseSoftware();
    }
    const fs::path shot = Shot(software ? "soft" : "composed");
    EXPECT_EQ(fs::status(shot).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_TRUE(PngProbe(shot).Ok());
    EXPECT_NE(Refused({{"cmd", "screenshot"}, {"path", (folder / "linked.png").string()}})
                  .find("symbolic link"),
              std::string::npos);
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0644));
  }
}

}  // namespace
}  // namespace shell::testing
