#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/window/KeyboardPanel.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace platform {
class Document;
}

namespace platform::gpu {
class FrameCompositor;
class SdlGlContext;
}  // namespace platform::gpu

namespace shell {

class AppRuntime;
class SdlMicrophone;
class SdlSpeaker;
class VideoSurfaces;
class WindowInput;

// The app in a desktop window: portrait, 360 × 780 logical pixels scaled to the display's
// density, resizable (the layout follows its size). Each frame takes the window's input, runs
// the app's frame, and paints and presents only what changed; an idle screen costs no paint.
// Sound, the microphone, the browser and the display's sleep are the desktop's own.
class DesktopWindow {
 public:
  static constexpr float kWidth = 360;
  static constexpr float kHeight = 780;

  explicit DesktopWindow(AppRuntime& runtime);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False, with the reason, when no display can show a window.
  bool Open(std::string* error);
  // Frames at the display's pace until the window is closed; the exit code.
  int Run();
  // One frame of `deltaNanos`: input, the app's frame, paint and present. False once the window
  // was asked to close.
  bool RunFrame(int64_t deltaNanos);

  // When the process started, for the log line that says how long the first frame took.
  void SetLaunchTime(std::chrono::steady_clock::time_point value) { launched = value; }

  // Window coordinates per logical pixel (what a mouse position is divided by).
  float Scale() const { return scale; }
  uint64_t Presents() const { return presents; }
  KeyboardPanel& Panel() { return panel; }
  // The documents the frame shows, the keyboard panel last when it is up.
  std::vector<platform::Document*> Shown();
  // What the window draws with: its GPU compositor (OpenGL ES 3), or, on the software path,
  // SDL's software renderer (for reading its pixels back). Exactly one is there once open.
  platform::gpu::FrameCompositor* Compositor() const;
  SDL_Renderer* Renderer() const { return renderer; }
  SDL_Window* Handle() const { return window; }

 private:
  // The window and its OpenGL ES 3 context and compositor; false, with what failed, when the
  // GPU path cannot draw here.
  bool OpenOnGpu(int width, int height, std::string* error);
  // The window and SDL's software renderer; false when even that cannot be made.
  bool OpenInSoftware(int width, int height, std::string* error);
  void HandleEvent(const SDL_Event& event);
  void FollowSize();
  void Present(bool painted);
  // Counts a present, and logs how long the first took after launch.
  void FirstPresent();
  void RouteSound();

  AppRuntime& runtime;
  SDL_Window* window = nullptr;
  std::shared_ptr<platform::gpu::SdlGlContext> gl;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  float scale = 1;
  bool quit = false;
  bool videoStarted = false;
  bool audioStarted = false;
  bool needsPresent = true;
  uint64_t presents = 0;
  std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
  platform::Document* top = nullptr;
  KeyboardPanel panel;
  std::unique_ptr<WindowInput> input;
  std::unique_ptr<VideoSurfaces> videos;
  std::unique_ptr<SdlSpeaker> speaker;
  std::unique_ptr<SdlMicrophone> microphone;
};

}  // namespace shell
