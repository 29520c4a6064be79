/*
 * Loads the screens' XML documents without their screen code and checks what that code relies on:
 * style sheets that parse without warnings, elements under the expected names, and text fields
 * that are empty and turn grey through a class. Renaming an element in a document means changing
 * its list here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uitree/StyleSheet.h"
#include "platform/uitree/TextField.h"
#include "support/UiHarness.h"

namespace {

// #b3b3b3, the hint colour of the account screens.
constexpr platform::StyleColor kHintGrey{179 / 255.0f, 179 / 255.0f, 179 / 255.0f, 1};

struct DocumentCase {
  const char* file;
  std::vector<std::string> names;
};

}  // namespace

TEST(ScreenDocuments, LoadWithoutStyleWarningsAndHoldEveryElementTheirScreenBinds) {
  const std::vector<DocumentCase> cases = {
      {"assets/ui/login.xml",
       {"vln-login__phone-inner", "vln-login__code-inner", "vln-login__test-code-inner",
        "vlnLoginCodeBtn", "vlnLoginBtn", "privacyToggle", "privacyLink", "agreementLink"}},
      {"assets/ui/register.xml",
       {"registerInputFieldName", "registerInputFieldAge", "registerButton"}},
      {"assets/ui/setting.xml", {"backIcon", "version", "feedback", "exitLogin"}},
      {"assets/ui/feedback.xml", {"feedbackInputField", "submitButton", "backIcon"}},
  };
  support::UiHarness ui;
  for (const DocumentCase& c : cases) {
    SCOPED_TRACE(c.file);
    platform::Document& document = ui.LoadDocument(c.file);
    for (const auto& sheet : document.StyleSheets()) {
      // The streamed message is evaluated only on failure, so front() is not called on an empty
      // list.
      EXPECT_TRUE(sheet->Warnings().empty()) << sheet->Warnings().front();
    }
    for (const std::string& name : c.names) {
      // EXPECT lets the loop go on, so one run reports every missing name.
      EXPECT_NE(document.Root().Find(name), nullptr) << name;
    }
    // Text fields start empty, so that each screen can put its hint in, drawn in grey.
    for (platform::TextField* field : document.Root().FindAll<platform::TextField>()) {
      EXPECT_EQ(field->Value(), "") << field->Name();
      // Checked before the class is added, so that the grey below is known to come from the class.
      EXPECT_NE(field->ResolvedStyle().color, kHintGrey) << field->Name();
      field->AddClass("placeholder-text");
      EXPECT_EQ(field->ResolvedStyle().color, kHintGrey) << field->Name();
    }
  }
}
