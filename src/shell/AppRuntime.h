#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {
class DevServer;
class RoomAgents;
}  // namespace devserver

namespace platform::rtc {
class RoomServer;
}

namespace platform {
class FramePainter;
class FrameLoop;
class FileLogSink;
class CaptureLogSink;
class DataFolderLock;
}  // namespace platform

namespace app {
class AppServices;
class SessionRecorder;
class TurnLatency;
}  // namespace app

namespace shell {

class ScreenOutput;
struct ShellOptions;

// The app, assembled: settings, stores, the backend (the given one, or the local one started
// in-process), the scenes, and the frame loop that runs them, starting in "Start".
class AppRuntime {
 public:
  struct Settings {
    std::optional<std::string> backendUrl;
    // The room service; none: one in this process, on loopback.
    std::optional<std::string> roomUrl;
    std::filesystem::path dataDir;
    // The data folder was named (--data-dir, COMPANION_DATA_DIR), not the default.
    bool dataDirNamed = false;
    std::string siteUrl;
    // Certificate authorities to trust instead of the system's, for a backend with its own.
    std::string caBundlePath;
    // Larger answers are refused.
    size_t maxAnswerBytes = 16 * 1024 * 1024;
    // The local backend's agent publishes a test pattern as its video (COMPANION_AGENT_VIDEO
    // "pattern").
    bool agentVideoPattern = false;
    // How long the local backend's agent thinks before it replies; none: its default.
    std::optional<std::chrono::milliseconds> agentThinkTime;
    // The local agent's model flags, applied over COMPANION_AGENT_* of the environment.
    std::vector<std::pair<std::string, std::string>> agentFlags;
    // The conversation's traffic is recorded there (--record).
    std::optional<std::filesystem::path> recordPath;
    // Runs as on a system without a microphone or without a speaker (COMPANION_MICROPHONE,
    // COMPANION_SPEAKER "none"); a window says what it found as well.
    bool noMicrophone = false;
    bool noSpeaker = false;
    // The screen in logical pixels: a phone held upright.
    float screenWidth = 360;
    float screenHeight = 780;
  };

  // The command line first, then the environment, then the defaults.
  static Settings ResolveSettings(const ShellOptions& options);

  explicit AppRuntime(const Settings& settings);
  ~AppRuntime();
  AppRuntime(const AppRuntime&) = delete;
  AppRuntime& operator=(const AppRuntime&) = delete;

  // False, with the reason, when the app cannot start (the local backend would not open, or
  // another app runs on the same data folder).
  bool Start(std::string* error);

  platform::FrameLoop& Loop();
  // One frame of `nanos`, as the driver and the walk advance the app: the window's frame (its
  // input, the loop's frame, paint and present) while a window shows the app, else the loop's.
  void StepFrame(int64_t nanos);
  // The window's frame, or null when none shows the app.
  void SetFrameStepper(std::function<void(int64_t nanos)> stepper) {
    frameStepper = std::move(stepper);
  }
  // The picture of the screen, which the window shows and screenshots write; its documents
  // are measured with its fonts from the start.
  platform::FramePainter& Painter() { return *painter; }
  // What draws the painted frame where a person sees it (the GPU or the software path), and
  // what screenshots read.
  ScreenOutput& Screen() { return *screen; }
  platform::CaptureLogSink& Logs() { return *capture; }
  bool UsesLocalBackend() const { return localBackend != nullptr; }
  const std::string& BackendUrl() const { return backendUrl; }
  const std::string& RoomUrl() const { return roomUrl; }
  // The room service in this process, or none when the app uses another one.
  platform::rtc::RoomServer* LocalRoomService() { return localRooms.get(); }
  // The latest SMS code the local backend sent to a phone number ("" when none).
  std::string LatestSmsCode(const std::string& phone) const;
  // No request in flight and nothing queued for the main thread.
  bool Idle();
  // The turns of this launch's conversations, measured.
  app::TurnLatency& Latency() { return *latency; }

 private:
  Settings settings;
  // Held from "Start" until everything else has gone: one app per data folder.
  std::unique_ptr<platform::DataFolderLock> folderLock;
  std::string backendUrl;
  std::string roomUrl;
  std::unique_ptr<platform::rtc::RoomServer> localRooms;
  std::unique_ptr<devserver::DevServer> localBackend;
  std::unique_ptr<devserver::RoomAgents> agents;
  std::shared_ptr<platform::FileLogSink> fileLog;
  std::shared_ptr<platform::CaptureLogSink> capture;
  std::unique_ptr<app::AppServices> services;
  std::unique_ptr<platform::FramePainter> painter;
  std::unique_ptr<ScreenOutput> screen;
  // They watch the services' loop and client: they go before them.
  std::unique_ptr<app::TurnLatency> latency;
  std::unique_ptr<app::SessionRecorder> recorder;
  std::function<void(int64_t)> frameStepper;
  // The app's unscaled time in milliseconds, the local backend's clock.
  std::shared_ptr<std::atomic<int64_t>> steppedMillis = std::make_shared<std::atomic<int64_t>>(0);
  mutable std::mutex smsMutex;
  std::vector<std::pair<std::string, std::string>> smsCodes;
};

}  // namespace shell
