#include "shell/AppRuntime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/AppServices.h"
#include "app/AppSettings.h"
#include "app/CredentialStore.h"
#include "devserver/DevServer.h"
#include "devserver/FunctionClock.h"
#include "devserver/agent/ModelConfiguration.h"
#include "devserver/agent/RoomAgents.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/ControlEscape.h"
#include "platform/log/FileLogSink.h"
#include "platform/log/Log.h"
#include "platform/log/Logger.h"
#include "platform/net/HttpClient.h"
#include "platform/os/OsServices.h"
#include "platform/paint/FramePainter.h"
#include "platform/paint/PangoTextMeasurer.h"
#include "platform/rtc/RoomServer.h"
#include "platform/rtc/RoomToken.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/DataFolderLock.h"
#include "platform/text/UnicodeText.h"
#include "platform/uitree/Document.h"
#include "session/SessionRecorder.h"
#include "session/TurnLatency.h"
#include "shell/SceneCatalog.h"
#include "shell/ScreenOutput.h"
#include "shell/ShellOptions.h"

namespace shell {

namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  return std::string(value);
}

}  // namespace

AppRuntime::Settings AppRuntime::ResolveSettings(const ShellOptions& options) {
  Settings resolved;
  resolved.backendUrl = options.backend ? options.backend : Environment("COMPANION_BACKEND_URL");
  resolved.roomUrl = options.roomUrl ? options.roomUrl : Environment("COMPANION_ROOM_URL");
  const auto dataDir = options.dataDir ? options.dataDir : Environment("COMPANION_DATA_DIR");
  resolved.dataDir = dataDir ? std::filesystem::path(*dataDir) : platform::DataFolder::Default();
  resolved.dataDirNamed = dataDir.has_value();
  resolved.siteUrl = Environment("COMPANION_SITE_URL").value_or(app::AppSettings::kDefaultSiteUrl);
  resolved.caBundlePath = Environment("COMPANION_CA_BUNDLE").value_or("");
  resolved.agentVideoPattern = Environment("COMPANION_AGENT_VIDEO") == "pattern";
  resolved.agentFlags = options.agentFlags;
  resolved.noMicrophone = Environment("COMPANION_MICROPHONE") == "none";
  resolved.noSpeaker = Environment("COMPANION_SPEAKER") == "none";
  if (options.record) {
    resolved.recordPath = std::filesystem::path(*options.record);
  }
  if (const auto limit = Environment("COMPANION_MAX_ANSWER_BYTES")) {
    const auto bytes = platform::UnicodeText::ParseInt(*limit);
    if (bytes && *bytes >= 0) {
      resolved.maxAnswerBytes = static_cast<size_t>(*bytes);
    } else {
      platform::Log::Warning("COMPANION_MAX_ANSWER_BYTES is not a whole number of bytes: {0}",
                             *limit);
    }
  }
  return resolved;
}

AppRuntime::AppRuntime(const Settings& given)
    : settings(given), capture(std::make_shared<platform::CaptureLogSink>()) {}

AppRuntime::~AppRuntime() {
  recorder.reset();
  latency.reset();
  services.reset();
  if (painter) {
    platform::Document::SetDefaultTextMeasurer(nullptr);
    platform::Document::SetDefaultSize(platform::Document::kDefaultWidth,
                                       platform::Document::kDefaultHeight);
  }
  if (localBackend) {
    localBackend->Stop();
  }
  agents.reset();
  if (localRooms) {
    localRooms->Stop();
  }
  platform::Logger::Instance().RemoveSink(capture);
  if (fileLog) {
    platform::Logger::Instance().RemoveSink(fileLog);
  }
}

bool AppRuntime::Start(std::string* error) {
  // A folder made here is the owner's alone; one that exists keeps the modes it has.
  std::string folderError;
  if (!platform::AtomicFile::EnsureFolder(settings.dataDir, 0700, &folderError)) {
    if (error != nullptr) {
      *error = "the data folder cannot be made: " + folderError;
    }
    return false;
  }
  // Before anything in the folder is opened: a second app would start its own backend on the
  // same database.
  auto lock = std::make_unique<platform::DataFolderLock>();
  std::string lockError;
  const auto locked = lock->Acquire(settings.dataDir, &lockError);
  if (locked != platform::DataFolderLock::Result::Held) {
    if (error != nullptr) {
      *error = locked == platform::DataFolderLock::Result::Busy
                   ? "the app is already running with the data folder " +
                         settings.dataDir.string() + " (" + lockError +
                         "); close it first, or give another folder with --data-dir"
                   : "the data folder cannot be locked: " + lockError;
    }
    return false;
  }
  folderLock = std::move(lock);
  platform::Logger::Instance().AddSink(capture);
  fileLog = std::make_shared<platform::FileLogSink>(settings.dataDir / "companion.log");
  platform::Logger::Instance().AddSink(fileLog);

  if (settings.roomUrl) {
    roomUrl = *settings.roomUrl;
  } else {
    // Also with another backend: the room service of this process, keyed by the process's room
    // key (COMPANION_ROOM_SECRET, which that backend must share, or a key of this run), for the
    // application the local backend's tokens name.
    localRooms = std::make_unique<platform::rtc::RoomServer>(platform::rtc::RoomServer::Options{
        platform::RoomToken::ProcessKey(), devserver::DevServerOptions().roomAppId, {}, {}});
    if (!localRooms->Start(0)) {
      if (error != nullptr) {
        *error = "the room service cannot listen on loopback";
      }
      return false;
    }
    roomUrl = localRooms->Url();
  }

  if (settings.backendUrl) {
    backendUrl = *settings.backendUrl;
  } else {
    devserver::DevServerOptions options;
    options.databasePath = settings.dataDir / "devserver.sqlite3";
    options.logFile = settings.dataDir / "devserver.log";
    // The code is the SMS: it shows on the terminal, the stand-in for the phone's messages, and
    // never in the app's log.
    options.onSmsCode = [this](const std::string& phone, const std::string& code) {
      std::fprintf(
          stderr, "SMS code for %s: %s\n",
          platform::ControlEscape::Apply(phone, platform::ControlEscape::Backslash::Doubled)
              .c_str(),
          code.c_str());
      std::lock_guard lock(smsMutex);
      smsCodes.emplace_back(phone, code);
    };
    // Inside the app the local backend keeps the app's time, so that stepping a minute of frames
    // allows a new code and five minutes expire one, as they would on a phone.
    const int64_t wallStart = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    options.clock = std::make_shared<devserver::FunctionClock>(
        [wallStart, stepped = steppedMillis] { return wallStart + stepped->load(); });
    // The agent the backend sends into a room the app has joined. It works on the backend's
    // store, so it is made just after it, before the backend starts and can call it.
    options.sendAgent = [this](const devserver::AgentRequest& request) {
      return agents->Send(request);
    };
    if (settings.agentThinkTime) {
      options.agent.thinkTime = *settings.agentThinkTime;
    }
    options.onHistoryAnswered = [this](int64_t userId) { agents->HistoryAnswered(userId); };
    // The agent's model servers: COMPANION_AGENT_* of the environment, then the flags.
    for (const std::string& problem :
         devserver::ModelConfiguration::FromProcessEnvironment(options.agent.models)) {
      platform::Log::Warning("{0}", problem);
    }
    for (const auto& [name, value] : settings.agentFlags) {
      devserver::ModelConfiguration::TakeFlag(name, value, options.agent.models);
    }
    options.agent.models.caBundlePath = settings.caBundlePath;
    try {
      localBackend = std::make_unique<devserver::DevServer>(options);
      agents = std::make_unique<devserver::RoomAgents>(roomUrl, *localBackend);
      agents->PublishTestPattern(settings.agentVideoPattern);
    } catch (const std::exception& e) {
      if (error != nullptr) {
        *error = std::string("the local backend cannot open its database or its log: ") + e.what();
      }
      return false;
    }
    if (!localBackend->Start(0)) {
      if (error != nullptr) {
        *error = "the local backend cannot listen on loopback";
      }
      return false;
    }
    backendUrl = "http://127.0.0.1:" + std::to_string(localBackend->Port());
    platform::Log::Info("本地后端已启动: {0}", backendUrl);
  }

  app::AppSettings appSettings;
  appSettings.backendUrl = backendUrl;
  appSettings.dataDir = settings.dataDir;
  appSettings.siteUrl = settings.siteUrl;
  appSettings.caBundlePath = settings.caBundlePath;
  appSettings.maxAnswerBytes = settings.maxAnswerBytes;
  appSettings.roomUrl = roomUrl;
  services = std::make_unique<app::AppServices>(std::move(appSettings));
  services->Os().Audio().SetMicrophone(!settings.noMicrophone);
  services->Os().Audio().SetSpeaker(!settings.noSpeaker);

  // Layout measures text with the fonts that paint it, on the screen's size, so that what a
  // screenshot shows is what the window shows.
  painter =
      std::make_unique<platform::FramePainter>(settings.screenWidth, settings.screenHeight, 1);
  screen = std::make_unique<ScreenOutput>(*painter);
  platform::Document::SetDefaultTextMeasurer(std::make_shared<platform::PangoTextMeasurer>());
  platform::Document::SetDefaultSize(settings.screenWidth, settings.screenHeight);

  if (localBackend) {
    // Read by the local backend's threads, written here on the main thread.
    Loop().AddHook(platform::FramePhase::FrameStart,
                   [this] { steppedMillis->store(Loop().GetTime().UnscaledNanos() / 1'000'000); });
  }
  const auto selfUserId = [] { return app::AppServices::Current().Credentials().UserId(); };
  latency = std::make_unique<app::TurnLatency>(Loop(), services->Playback(), selfUserId);
  if (settings.recordPath) {
    recorder = std::make_unique<app::SessionRecorder>(
        *settings.recordPath, Loop(), services->Http(), services->Os().Clock(), selfUserId);
    if (!recorder->IsOpen()) {
      if (error != nullptr) {
        *error = "the recording cannot be written: " + settings.recordPath->string();
      }
      return false;
    }
  }
  SceneCatalog::RegisterAll(Loop().Scenes());
  Loop().Scenes().LoadSceneAsync("Start");
  return true;
}

platform::FrameLoop& AppRuntime::Loop() {
  return services->Loop();
}

void AppRuntime::StepFrame(int64_t nanos) {
  if (frameStepper) {
    frameStepper(nanos);
  } else {
    Loop().StepNanos(nanos);
  }
}

std::string AppRuntime::LatestSmsCode(const std::string& phone) const {
  std::lock_guard lock(smsMutex);
  for (auto it = smsCodes.rbegin(); it != smsCodes.rend(); ++it) {
    if (it->first == phone) {
      return it->second;
    }
  }
  return "";
}

bool AppRuntime::Idle() {
  return services->Http().InFlight() == 0 && Loop().Queue().Empty();
}

}  // namespace shell
