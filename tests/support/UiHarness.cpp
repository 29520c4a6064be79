/*
 * Drives the app in tests without a window: it owns the services whose frame loop everything runs
 * on, the documents under test and a sink registered with the process-wide logger. Tests load a
 * document or scene, step the loop by fixed frames and then act on elements by name. Tap, Type,
 * Focus and Text share one lookup, which records a failure for an unknown name and lets the action
 * be skipped.
 */
#include "support/UiHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/log/Logger.h"

namespace support {

using platform::UiActionResult;
using platform::UiInput;

UiHarness::UiHarness(app::AppSettings settings)
    : sink(std::make_shared<platform::CaptureLogSink>()) {
  // Added before the services are built, so that what they log while starting is captured too.
  platform::Logger::Instance().AddSink(sink);
  services = std::make_unique<app::AppServices>(std::move(settings));
}

// Documents go first, while the loop still exists, and the sink goes last, so lines logged during
// teardown still reach it.
UiHarness::~UiHarness() {
  documents.clear();
  services.reset();
  platform::Logger::Instance().RemoveSink(sink);
}

// References from LoadDocument and NewDocument dangle after this call. The sink isn't touched
// here.
void UiHarness::Relaunch() {
  documents.clear();
  services->Reset();
}

std::filesystem::path UiHarness::SourceDir() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("COMPANION_SOURCE_DIR"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  return std::filesystem::current_path();
}

platform::Document& UiHarness::LoadDocument(const std::filesystem::path& path) {
  const std::filesystem::path full = path.is_absolute() ? path : SourceDir() / path;
  // The vector holds pointers, so its growth moves those and not the documents: references handed
  // out earlier stay valid.
  documents.push_back(platform::Document::LoadFile(full));
  return *documents.back();
}

platform::Document& UiHarness::NewDocument() {
  documents.push_back(std::make_unique<platform::Document>());
  return *documents.back();
}

void UiHarness::LoadScene(const std::string& name) {
  auto operation = Loop().Scenes().LoadSceneAsync(name);
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_NE(operation, nullptr) << "scene " << name << " is not registered";
  // At most ten frames, so a scene that never finishes fails below instead of hanging.
  for (int i = 0; i < 10 && !operation->IsDone(); ++i) {
    Step();
  }
  ASSERT_TRUE(operation->IsDone()) << "scene " << name << " did not load";
}

void UiHarness::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    Loop().Step(kFrame);
  }
}

void UiHarness::StepSeconds(double seconds) {
  // Part frames round up: 0.51 s is 30.6 frames and gives 31. The small subtraction keeps a
  // quotient that lands a hair above a whole number, such as 30.0000000001, from costing an extra
  // frame.
  Step(static_cast<int>(std::ceil(seconds / kFrame - 1e-6)));
}

platform::Element* UiHarness::Require(std::string_view name) {
  platform::Element* element = UiInput::Find(name);
  if (element == nullptr) {
    // Not fatal, so callers must still check for null.
    ADD_FAILURE() << "no element named " << name;
  }
  return element;
}

void UiHarness::Tap(std::string_view name) {
  if (platform::Element* element = Require(name)) {
    const UiActionResult result = UiInput::Tap(*element);
    EXPECT_EQ(result, UiActionResult::Done)
        << "tap " << name << ": " << UiInput::ResultText(result);
  }
}

void UiHarness::Type(std::string_view name, std::string_view text) {
  if (platform::Element* element = Require(name)) {
    const UiActionResult result = UiInput::Type(*element, text);
    EXPECT_EQ(result, UiActionResult::Done)
        << "type into " << name << ": " << UiInput::ResultText(result);
  }
}

void UiHarness::Focus(std::string_view name) {
  if (platform::Element* element = Require(name)) {
    const UiActionResult result = UiInput::Focus(*element);
    EXPECT_EQ(result, UiActionResult::Done)
        << "focus " << name << ": " << UiInput::ResultText(result);
  }
}

void UiHarness::PressKey(int keyCode) {
  UiInput::PressKey(keyCode);
}

std::string UiHarness::Text(std::string_view name) {
  if (platform::Element* element = Require(name)) {
    // An element without text reads as "" like a missing one, but only the missing one fails the
    // test.
    return UiInput::Text(*element).value_or("");
  }
  return "";
}

}  // namespace support
