#include "app/AppServices.h"

#include <cassert>

#include "app/CredentialStore.h"
#include "net/NetworkManager.h"
#include "platform/audio/HeadlessCapture.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ObjectSlots.h"
#include "platform/net/HttpClient.h"
#include "platform/os/OsServices.h"
#include "platform/rtc/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SecretStore.h"
#include "platform/tween/TweenManager.h"

namespace app {

namespace {

AppServices* current = nullptr;

std::filesystem::path PreferenceFile(const AppSettings& settings) {
  if (settings.dataDir.empty()) {
    return {};
  }
  return settings.dataDir / platform::PreferenceStore::kFileName;
}

std::unique_ptr<platform::SecretStore> OpenSecrets(const AppSettings& settings) {
  if (settings.dataDir.empty()) {
    return nullptr;
  }
  return platform::SecretStore::Open(settings.dataDir);
}

platform::HttpClientOptions ClientOptions(const AppSettings& settings) {
  platform::HttpClientOptions options;
  options.caBundlePath = settings.caBundlePath;
  options.maxAnswerBytes = settings.maxAnswerBytes;
  return options;
}

// The HTTP layer is made on first use from what is configured here, and must be gone before
// the client it sends through.
struct NetworkLayer {
  NetworkLayer(const AppSettings& settings, platform::HttpClient& client) {
    NetworkManager::DestroyInstance();
    NetworkManager::Configure({settings.BaseUrl(), &client});
  }
  ~NetworkLayer() {
    NetworkManager::DestroyInstance();
    NetworkManager::Configure({});
  }
  NetworkLayer(const NetworkLayer&) = delete;
  NetworkLayer& operator=(const NetworkLayer&) = delete;
};

// Engines are made by the conversation through the room library; this tells it where the service
// and the audio devices are, and releases whatever engine is left before they go.
struct RoomLayer {
  RoomLayer(const AppSettings& settings, platform::FrameLoop& loop,
            platform::CaptureSource& capture, platform::PlaybackSink& playback) {
    platform::rtc::Engine::Configure(
        {settings.roomUrl, &loop, &capture, &playback, settings.caBundlePath});
  }
  ~RoomLayer() {
    if (auto* engine = platform::rtc::Engine::Current()) {
      engine->Release();
    }
    platform::rtc::Engine::Configure({});
  }
  RoomLayer(const RoomLayer&) = delete;
  RoomLayer& operator=(const RoomLayer&) = delete;
};

}  // namespace

// Members are built in the order they are declared, each from those above it, and destroyed in
// reverse.
struct AppServices::Parts {
  explicit Parts(const AppSettings& settings)
      : os(loop),
        tweens(loop),
        preferences(PreferenceFile(settings)),
        secrets(OpenSecrets(settings)),
        credentials(preferences, secrets.get()),
        http(loop.Queue(), ClientOptions(settings)),
        network(settings, http),
        room(settings, loop, capture, playback) {}

  platform::FrameLoop loop;
  platform::OsServices os;
  platform::TweenManager tweens;
  platform::PreferenceStore preferences;
  std::unique_ptr<platform::SecretStore> secrets;
  CredentialStore credentials;
  platform::HttpClient http;
  NetworkLayer network;
  platform::HeadlessCapture capture;
  platform::HeadlessPlayback playback;
  RoomLayer room;
  // Last: what the layers above keep may use any service when it goes.
  platform::ObjectSlots slots;
};

AppServices::AppServices(AppSettings given) : settings(std::move(given)) {
  assert(current == nullptr && "one owner of the app's services at a time");
  current = this;
  parts = std::make_unique<Parts>(settings);
}

AppServices::~AppServices() {
  TearDown();
  current = nullptr;
}

void AppServices::TearDown() {
  if (!parts) {
    return;
  }
  // Scene objects and routines are the top of the graph: they go first, while everything they
  // may touch on the way out (the HTTP layer, the stores, the display) still works and is still
  // reached through this owner.
  parts->loop.Scenes().DestroyAll();
  parts->loop.Routines().StopEverything();
  parts.reset();
}

AppServices& AppServices::Current() {
  assert(current != nullptr && "the app's services are not built");
  return *current;
}

bool AppServices::Exists() {
  return current != nullptr;
}

void AppServices::Reset() {
  TearDown();
  parts = std::make_unique<Parts>(settings);
}

platform::FrameLoop& AppServices::Loop() {
  return parts->loop;
}
platform::OsServices& AppServices::Os() {
  return parts->os;
}
platform::TweenManager& AppServices::Tweens() {
  return parts->tweens;
}
platform::PreferenceStore& AppServices::Preferences() {
  return parts->preferences;
}
CredentialStore& AppServices::Credentials() {
  return parts->credentials;
}
platform::HttpClient& AppServices::Http() {
  return parts->http;
}
platform::HeadlessCapture& AppServices::Capture() {
  return parts->capture;
}
platform::HeadlessPlayback& AppServices::Playback() {
  return parts->playback;
}
platform::ObjectSlots& AppServices::Slots() {
  return parts->slots;
}

}  // namespace app
