/*
 * Writes small XML and CSS files to disk, loads them and checks the element tree, the resolved
 * styles, the thrown errors and the log lines that come out. A sheet has to be written before the
 * document that names it is loaded, because the load follows the reference. The file-based tests
 * share a harness and a folder made afresh for each test. The remaining tests build their trees in
 * code: they check how a document is tied to the frame loop, and that inserting a run of rows ends
 * like inserting them singly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/DocumentLoadError.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"
#include "platform/uitree/UIDocument.h"
#include "support/UiHarness.h"

using namespace platform;
using support::UiHarness;

namespace {

// TearDown runs before the members are destroyed, so the folder is removed while ui still holds
// its documents. Nothing may read the files after the test body ends.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side from writing to
    // the same folder.
    folder = std::filesystem::temp_directory_path() /
             ("uitree-doc-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
  // before the caller loads it. Writing a name again replaces the old text.
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name) << text;
    return folder / name;
  }

  UiHarness ui;
  std::filesystem::path folder;
};

// Two elements are named inputField, the plain one ahead of the TextField, so that lookups by name
// alone and by name with type give different results. The title has its text as element content,
// the other elements as an attribute. Every load needs a login.css in the same folder.
const char* kLogin = R"(<UI>
  <Style src="login.css"/>
  <VisualElement name="form" class="card wide">
    <TextField name="vln-login__phone-inner" value="" />
    <Label name="title">登录</Label>
    <Button name="vlnLoginBtn" text="登录" />
    <Toggle name="privacyToggle" value="true" text="同意" />
    <ScrollView name="chatScrollView">
      <Label name="first" class="chat_item" text="hello"/>
    </ScrollView>
    <VisualElement name="inputField" style="height: 30px; opacity: 0.5" picking-mode="Ignore"/>
    <TextField name="inputField" multiline="true"/>
  </VisualElement>
</UI>
)";

}  // namespace

TEST_F(DocumentTest, LoadsElementsWithNamesClassesTextsAndSheets) {
  Write("login.css", ".card { padding: 10px; }\n#vlnLoginBtn { color: #ff0000; }\n");
  Document& document = ui.LoadDocument(Write("login.xml", kLogin));
  Element& root = document.Root();
  Element* form = root.Find("form");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Classes(), (std::vector<std::string>{"card", "wide"}));
  EXPECT_EQ(root.Find<Label>("title")->Text(), "登录");
  // Only the #vlnLoginBtn rule in login.css gives this colour, so red shows that the referenced
  // sheet was loaded and applied.
  EXPECT_EQ(root.Find<Button>("vlnLoginBtn")->ResolvedStyle().color, (StyleColor{1, 0, 0, 1}));
  EXPECT_TRUE(root.Find<Toggle>("privacyToggle")->Value());
  auto* scroll = root.Find<ScrollView>("chatScrollView");
  ASSERT_NE(scroll, nullptr);
  // A child written inside the ScrollView element lands in its content container, and ChildAt on
  // the view itself reaches the same child.
  EXPECT_EQ(scroll->ContentContainer().ChildCount(), 1u);
  EXPECT_EQ(scroll->ChildAt(0)->Name(), "first");

  // By name and type, depth first: the plain element named inputField comes first.
  Element* plain = root.Find("inputField");
  EXPECT_EQ(plain->TypeName(), "VisualElement");
  EXPECT_EQ(plain->GetPickingMode(), PickingMode::Ignore);
  EXPECT_EQ(plain->Style().Opacity(), 0.5f);
  auto* field = root.Find<TextField>("inputField");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->Multiline());
  // The name exists but belongs to a Label, so the type filter turns the match into null.
  EXPECT_EQ(root.Find<Button>("title"), nullptr);
  EXPECT_EQ(form->Find("form"), nullptr);  // below the given root only
  // With no name given, the first element of the type in depth-first order is found: the phone
  // field, which stands before inputField.
  EXPECT_EQ(ToLogString(*root.Find<TextField>()), "TextField vln-login__phone-inner");
}

TEST_F(DocumentTest, MalformedDocumentFailsNamingFileAndLine) {
  struct Case {
    const char* xml;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"<UI>\n  <Label text=\"a\">\n</UI>\n", 3, "mismatch"},
      {"<UI>\n\n  <Sparkle/>\n</UI>\n", 3, "unknown element type 'Sparkle'"},
      {"<UI>\n  <Style src=\"missing.css\"/>\n</UI>\n", 2, "missing.css"},
  };
  for (const Case& c : cases) {
    const auto path = Write("bad.xml", c.xml);
    try {
      Document::LoadFile(path);
      // Reached only if the load did not throw. It records the failure without leaving the test,
      // so the remaining cases still run.
      ADD_FAILURE() << "loaded " << c.xml;
    } catch (const DocumentLoadError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.xml;
      EXPECT_EQ(e.File(), path.string());
      // The message has to carry the position as path:line: followed by a space, besides the
      // separate File and Line values.
      EXPECT_NE(std::string(e.what()).find(path.string() + ":" + std::to_string(c.line) + ": "),
                std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST_F(DocumentTest, BadDeclarationInAReferencedSheetIsReportedAndTheRestApplies) {
  Write("login.css", ".card {\n  padding: 10px;\n  colour: red;\n}\n");
  Document& document = ui.LoadDocument(Write("login.xml", kLogin));
  // A bad declaration costs only itself: padding, one line above it in the same rule, still
  // reaches the form. This differs from a missing sheet, which fails the whole load.
  EXPECT_TRUE(ui.Logs().Contains("login.css:3: unknown property 'colour'"));
  EXPECT_EQ(document.Root().Find("form")->ResolvedStyle().padding[kLeft], Length::Pixels(10));
}

TEST_F(DocumentTest, UiDocumentComponentLogsAFailedLoadAndKeepsAnEmptyRoot) {
  SceneObject& object = ui.Loop().Scenes().CreateObject("screen");
  auto& broken = object.AddComponent<UIDocument>(Write("broken.xml", "<UI><Label></UI>"));
  EXPECT_FALSE(broken.Loaded());
  EXPECT_EQ(broken.RootElement().ChildCount(), 0u);
  EXPECT_TRUE(ui.Logs().Contains("broken.xml:1: "));

  // An empty sheet is enough here, but the file must exist, because a reference to a missing one
  // would fail the load.
  Write("login.css", "");
  auto& page = object.AddComponent<UIDocument>(Write("login.xml", kLogin));
  EXPECT_TRUE(page.Loaded());
  EXPECT_NE(page.RootElement().Find<Button>("vlnLoginBtn"), nullptr);
}

TEST_F(DocumentTest, FrameLoopLaysOutEachFrameAndStopsCallingAGoneDocument) {
  auto document = std::make_unique<Document>();
  // The test keeps its own shared pointer, so the box outlives the document and can still be asked
  // for its document at the end.
  auto box = document->Root().Add(std::make_shared<Element>());
  box->Style().SetHeight(Length::Pixels(42));
  ui.Step();
  EXPECT_EQ(box->Layout().rect.height, 42);  // laid out by the frame, not by a read
  document.reset();
  ui.Step(2);  // would crash if the hooks were still there
  EXPECT_EQ(box->GetDocument(), nullptr);
}

TEST(DocumentWithoutLoop, SaysThatItGetsNoFramePasses) {
  auto capture = std::make_shared<CaptureLogSink>();
  Logger::Instance().AddSink(capture);
  // The message depends on there being no current loop, which is why this test does without the
  // fixture and its harness. The assertion checks that precondition before the document is made.
  ASSERT_FALSE(FrameLoop::HasCurrent());
  Document early("early.xml");
  EXPECT_TRUE(capture->Contains("UI document early.xml was made with no frame loop"));
  Logger::Instance().RemoveSink(capture);
}

// A run inserted at once ends as the same rows inserted one by one: fresh rows, a row moved from
// the same list or another, one listed twice, a null.
TEST(ElementInsertRange, EndsAsInsertingTheRowsOneByOne) {
  const auto names = [](const Element& list) {
    std::string seen;
    for (const auto& child : list.Children()) {
      seen += child->Name() + " ";
    }
    return seen;
  };
  struct Case {
    const char* what;
    // Rows 0 to 2 start in the list and row 5 in the other one; rows 3 and 4 start without a
    // parent.
    std::vector<int> run;  // indices into the rows; -1: null
    size_t at;
  };
  const Case cases[] = {
      {"fresh rows at the start", {3, 4}, 0},
      {"fresh rows past the end", {3, 4}, 99},
      {"a row of the list moved", {3, 1, 4}, 0},
      {"a row listed twice", {3, 3, 4}, 1},
      {"a row from another list and a null", {5, -1, 4}, 2},
  };
  for (const Case& c : cases) {
    std::string result[2];
    // The false pass runs first and leaves the reference in result[0]; InsertRange fills
    // result[1]. Each pass builds its own document and rows, so no move carries over.
    for (const bool atOnce : {false, true}) {
      UiHarness ui;
      Document& document = ui.NewDocument();
      auto list = document.Root().Add(std::make_shared<Element>());
      auto other = document.Root().Add(std::make_shared<Element>());
      std::vector<std::shared_ptr<Element>> rows;
      for (int i = 0; i < 6; ++i) {
        rows.push_back(std::make_shared<Label>("row"));
        rows.back()->SetName("r" + std::to_string(i));
      }
      for (int i = 0; i < 3; ++i) {
        list->Add(rows[i]);
      }
      other->Add(rows[5]);
      std::vector<std::shared_ptr<Element>> run;
      for (int i : c.run) {
        run.push_back(i < 0 ? nullptr : rows[i]);
      }
      if (atOnce) {
        list->InsertRange(c.at, run);
      } else {
        // The place for the next row is taken from where the last one ended up, since a moved row
        // or a start past the end can shift it. For the run 3, 1, 4 at 0, r3 goes to 0, r1 to 1
        // and r4 to 2, giving r3 r1 r4 r0 r2. A null leaves the place as it is.
        size_t at = c.at;
        for (const auto& row : run) {
          list->Insert(at, row);
          if (row && row->Parent() == list.get()) {
            at = row->IndexInParent() + 1;
          }
        }
      }
      result[atOnce] = names(*list) + "| " + names(*other);
      // Equal names would not reveal a stale index or a missing document link, so both are checked
      // on every row.
      for (size_t i = 0; i < list->ChildCount(); ++i) {
        EXPECT_EQ(list->ChildAt(i)->IndexInParent(), i) << c.what;
        EXPECT_EQ(list->ChildAt(i)->GetDocument(), &document) << c.what;
      }
    }
    EXPECT_EQ(result[1], result[0]) << c.what;
  }
}
