/*
 * Drives text fields through their document with key presses and typed text, then compares value,
 * selection and caret. Caret and selection positions are byte offsets into UTF-8 text, which is
 * why the samples mix characters of one, two and three bytes. The last test covers moving the
 * focus from field to field in both directions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uitree/Document.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"

namespace platform {
namespace {

constexpr int kLeft = 276;
constexpr int kRight = 275;

// When typed is set it is sent as text and the key is ignored; otherwise the key goes out with its
// shift state.
struct Press {
  int key = 0;
  bool shift = false;
  const char* typed = nullptr;  // text input instead of a key
};

struct EditCase {
  const char* name;
  const char* start;
  std::vector<Press> presses;
  const char* value;
  const char* selected;
};

// Keys and typing go through the document as a window delivers them, on a field holding
// two-byte and three-byte characters, so that every step must land on character boundaries.
TEST(TextFieldTest, EditingKeysMoveTheCaretAndTypingReplacesTheSelection) {
  // The caret starts at the end of the text. In the first case one step left puts it between the
  // two characters, so the typed one lands in the middle. In the fourth, two shifted steps left
  // from the end select 世界, which typing then replaces.
  const std::vector<EditCase> cases = {
      {"typing goes in at the caret", "你好", {{kLeft}, {0, false, "们"}}, "你们好", ""},
      {"backspace takes the character before the caret", "aé你", {{kLeft}, {8}}, "a你", ""},
      {"delete takes the one after",
       "aé你",
       {{TextField::kHomeKey}, {TextField::kDeleteKey}},
       "é你",
       ""},
      {"shift extends a selection that typing replaces",
       "你好世界",
       {{TextField::kEndKey}, {kLeft, true}, {kLeft, true}, {0, false, "朋友"}},
       "你好朋友",
       ""},
      {"home and end with shift select to the ends",
       "abc",
       {{kLeft}, {TextField::kHomeKey, true}},
       "abc",
       "ab"},
      {"an arrow collapses a selection to its side",
       "abc",
       {{TextField::kHomeKey}, {kRight, true}, {kRight, true}, {kLeft}, {0, false, "x"}},
       "xabc",
       ""},
      {"backspace with a selection takes only the selection",
       "你好世界",
       {{kLeft, true}, {kLeft, true}, {8}},
       "你好",
       ""},
      {"the caret stops at the ends", "ab", {{kRight}, {kRight}, {0, false, "c"}}, "abc", ""},
  };
  for (const EditCase& c : cases) {
    Document document;
    auto field = document.Root().Add(std::make_shared<TextField>(c.start));
    field->Focus();
    for (const Press& press : c.presses) {
      if (press.typed != nullptr) {
        document.TextInput(press.typed);
      } else {
        document.KeyDown(press.key, 0, press.shift);
      }
    }
    EXPECT_EQ(field->Value(), c.value) << c.name;
    EXPECT_EQ(field->SelectedText(), c.selected) << c.name;
  }
}

TEST(TextFieldTest, ASelectAllThenTypingReplacesEverythingAndCodeSetsTheCaretAtTheEnd) {
  Document document;
  auto field = document.Root().Add(std::make_shared<TextField>("旧的文字"));
  field->Focus();
  field->SelectAll();
  EXPECT_EQ(field->SelectedText(), "旧的文字");
  document.TextInput("新");
  EXPECT_EQ(field->Value(), "新");
  field->SetValue("从代码来");
  // The caret is counted in bytes: four characters of three bytes each put it at 12.
  EXPECT_EQ(field->Caret(), field->Value().size());
  // A selection asked for inside a character is moved to its start.
  field->Select(1, 4);
  EXPECT_EQ(field->Anchor(), 0u);
  EXPECT_EQ(field->Caret(), 3u);
}

TEST(TextFieldTest, FocusNextFieldGoesRoundTheFieldsAPersonCanTypeInto) {
  Document document;
  auto first = document.Root().Add(std::make_shared<TextField>());
  auto toggle = document.Root().Add(std::make_shared<Toggle>("agree"));
  auto hidden = document.Root().Add(std::make_shared<TextField>());
  hidden->Style().SetDisplay(DisplayStyle::None);
  auto disabled = document.Root().Add(std::make_shared<TextField>());
  disabled->SetEnabled(false);
  // Nested one level deeper, so the search has to go below the root's direct children.
  auto second =
      document.Root().Add(std::make_shared<Element>())->Add(std::make_shared<TextField>());
  document.RefreshStyles();

  std::vector<Element*> visited;
  for (int i = 0; i < 3; ++i) {
    // Nothing has the focus at first, so the first call lands on the first field. The toggle, the
    // undisplayed field and the disabled one are passed over, which gives first, second, first.
    ASSERT_TRUE(document.FocusNextField(false));
    visited.push_back(document.FocusedElement());
  }
  // Going backwards from the first field wraps round to the last usable one.
  ASSERT_TRUE(document.FocusNextField(true));
  visited.push_back(document.FocusedElement());
  EXPECT_EQ(visited, (std::vector<Element*>{first.get(), second.get(), first.get(), second.get()}));

  Document empty;
  empty.Root().Add(std::make_shared<Toggle>("only"));
  // A toggle takes no text, so there is nowhere to go and the call reports false.
  EXPECT_FALSE(empty.FocusNextField(false));
}

}  // namespace
}  // namespace platform
