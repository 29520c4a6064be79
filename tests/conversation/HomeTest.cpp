#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ApplicationManager.h"
#include "app/SceneTransitionManager.h"
#include "conversation/MainScene.h"
#include "platform/log/Logger.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/StyleSheet.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/UIDocument.h"
#include "support/UiHarness.h"

namespace {

class MainScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Logger::Instance().SetStderrEnabled(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "home-XXXXXX").string();
    dataDir = ::mkdtemp(pattern.data());
    app::AppSettings settings;
    settings.dataDir = dataDir;
    ui = std::make_unique<support::UiHarness>(settings);
    auto& scenes = ui->Loop().Scenes();
    scenes.Register("Main", app::BuildMainScene);
    scenes.Register("Setting",
                    [](platform::Scene& scene) { scene.CreateObject("Setting.marker"); });
    scenes.CreateObject("ApplicationManager").AddComponent<app::ApplicationManager>();
    ui->LoadScene("Main");
    ui->Step();
  }
  void TearDown() override {
    ui.reset();
    platform::Logger::Instance().SetStderrEnabled(true);
    std::filesystem::remove_all(dataDir);
  }

  std::filesystem::path dataDir;
  std::unique_ptr<support::UiHarness> ui;
};

}  // namespace

TEST_F(MainScreen, DocumentHoldsTheConversationElementsInTheIdleLayout) {
  const std::vector<std::string> shown = {"setting", "text_icon", "mic_switch"};
  const std::vector<std::string> hidden = {"input_wrapper", "chatScrollView", "exitTextChat",
                                           "voiceSwitch",   "loading_icon",   "textIconLoad",
                                           "guideIcon"};
  for (const std::string& name : shown) {
    ASSERT_NE(ui->Find(name), nullptr) << name;
    EXPECT_TRUE(ui->Find(name)->VisibleInHierarchy()) << name;
  }
  for (const std::string& name : hidden) {
    ASSERT_NE(ui->Find(name), nullptr) << name;
    EXPECT_FALSE(ui->Find(name)->VisibleInHierarchy()) << name;
  }
  for (const char* name : {"voice_icon", "voice_clear", "input_clear"}) {
    EXPECT_NE(ui->Find(name), nullptr) << name;
  }
  EXPECT_NE(ui->Find<platform::TextField>("inputField"), nullptr);
  EXPECT_NE(ui->Find<platform::ScrollView>("chatScrollView"), nullptr);

  // The voice panel starts closed.
  platform::Element* panel = ui->Find("voice_wrapper");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->ResolvedStyle().opacity, 0.0f);
  EXPECT_EQ(panel->LayoutRect().width, 0.0f);

  auto* page = ui->Loop().Scenes().FindComponent<platform::UIDocument>();
  ASSERT_TRUE(page->Loaded());
  for (const auto& sheet : page->GetDocument().StyleSheets()) {
    EXPECT_TRUE(sheet->Warnings().empty()) << sheet->Warnings().front();
  }
}

TEST_F(MainScreen, SettingButtonOpensTheSettings) {
  ui->Tap("setting");
  EXPECT_TRUE(ui->Logs().Contains("Click Setting!！！！"));
  for (int i = 0; i < 120 && ui->Loop().Scenes().ActiveScene().Name() != "Setting"; ++i) {
    ui->Step();
  }
  EXPECT_EQ(ui->Loop().Scenes().ActiveScene().Name(), "Setting");
}

TEST_F(MainScreen, SceneCarriesTheCharacterBesideThePage) {
  EXPECT_NE(ui->Loop().Scenes().Find("mirra_ai_pro"), nullptr);
  EXPECT_NE(ui->Loop().Scenes().Find("Menu"), nullptr);
}
