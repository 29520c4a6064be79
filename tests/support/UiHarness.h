#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppServices.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/UiInput.h"

namespace support {

// The headless harness every UI test stands on: the app's services (by default with no data
// folder and no backend) and their frame loop on the virtual clock, captured log lines, documents
// loaded from files or scenes loaded by name, and the user's actions on elements by name. Actions
// that can't be done (no such element, hidden, disabled) fail the running test.
class UiHarness {
 public:
  static constexpr double kFrame = 1.0 / 60;

  explicit UiHarness(app::AppSettings settings = {});
  ~UiHarness();
  UiHarness(const UiHarness&) = delete;
  UiHarness& operator=(const UiHarness&) = delete;

  // A new launch of the app on the same settings (see AppServices::Reset); the harness's
  // documents go with the old loop.
  void Relaunch();

  // The source tree (COMPANION_SOURCE_DIR, as CTest sets it, or the working directory).
  static std::filesystem::path SourceDir();

  app::AppServices& Services() { return *services; }
  platform::FrameLoop& Loop() { return services->Loop(); }
  platform::CaptureLogSink& Logs() { return *sink; }

  // A document the harness keeps: loaded from a path (relative ones are under the source
  // tree; throws DocumentLoadError), or empty.
  platform::Document& LoadDocument(const std::filesystem::path& path);
  platform::Document& NewDocument();

  // Loads a registered scene and steps until it is loaded.
  void LoadScene(const std::string& name);

  void Step(int frames = 1);
  // Whole frames of 1/60 s covering `seconds`.
  void StepSeconds(double seconds);

  // By element name, in the live documents (newest first).
  void Tap(std::string_view name);
  void Type(std::string_view name, std::string_view text);
  void Focus(std::string_view name);
  void PressKey(int keyCode);
  std::string Text(std::string_view name);
  template <class T = platform::Element>
  T* Find(std::string_view name) {
    return platform::UiInput::Find<T>(name);
  }

 private:
  platform::Element* Require(std::string_view name);

  std::shared_ptr<platform::CaptureLogSink> sink;
  std::unique_ptr<app::AppServices> services;
  std::vector<std::unique_ptr<platform::Document>> documents;
};

}  // namespace support
