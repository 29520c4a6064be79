#pragma once

#include <memory>

#include "app/AppSettings.h"

namespace platform {
class FrameLoop;
class HeadlessCapture;
class HeadlessPlayback;
class HttpClient;
class ObjectSlots;
class OsServices;
class PreferenceStore;
class TweenManager;
}  // namespace platform

namespace app {

class CredentialStore;

// The one owner of the process's long-lived objects: the settings, the frame loop, the OS
// services and the tween manager of that loop, the preference, secret and credential stores of
// the data folder, and the HTTP client under the HTTP layer; and what the layers above keep for
// the launch (the transcript, the session's listeners), in Slots(). They are built in dependency
// order and torn down in reverse, after every scene object has gone while they all still work.
// While it lives it is Current(); the runtime and every test fixture stand on one.
class AppServices {
 public:
  explicit AppServices(AppSettings settings = {});
  ~AppServices();
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  static AppServices& Current();
  static bool Exists();

  // A new launch of the app on the same settings: everything torn down, then built afresh, the
  // stores read back from disk; nothing of the last launch is left. Scenes must be registered
  // again on the new loop.
  void Reset();

  // Read when the services are built; a change takes effect at the next Reset.
  AppSettings& Settings() { return settings; }
  platform::FrameLoop& Loop();
  platform::OsServices& Os();
  platform::TweenManager& Tweens();
  platform::PreferenceStore& Preferences();
  CredentialStore& Credentials();
  platform::HttpClient& Http();
  // The microphone and the speaker; headless until a window puts real devices behind them.
  platform::HeadlessCapture& Capture();
  platform::HeadlessPlayback& Playback();
  // What the layers above keep for this launch, one object of each type (see ObjectSlots): made
  // on first use, the first of the services to go.
  platform::ObjectSlots& Slots();

 private:
  struct Parts;
  void TearDown();

  AppSettings settings;
  std::unique_ptr<Parts> parts;
};

}  // namespace app
