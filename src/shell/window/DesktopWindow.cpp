#include "shell/window/DesktopWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <cairo.h>

#include "app/AppServices.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/HeadlessCapture.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/FramePacer.h"
#include "platform/engine/Time.h"
#include "platform/gpu/FrameCompositor.h"
#include "platform/gpu/SdlGlContext.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/os/OsServices.h"
#include "platform/paint/ElementSurface.h"
#include "platform/paint/FramePainter.h"
#include "platform/uitree/Document.h"
#include "shell/AppRuntime.h"
#include "shell/ScreenOutput.h"
#include "shell/window/SdlDisplaySleep.h"
#include "shell/window/SdlMicrophone.h"
#include "shell/window/SdlSpeaker.h"
#include "shell/window/SpawnBrowser.h"
#include "shell/window/VideoSurfaces.h"
#include "shell/window/WindowInput.h"

namespace shell {

namespace {

constexpr int64_t kFrameNanos = 1'000'000'000 / 60;
// While a request is in flight the loop watches for its answer this long before it sleeps: a
// sleeping thread wakes tens of microseconds late (1.8 % of a frame at most; never when idle).
constexpr std::chrono::nanoseconds kWatchInFlight = std::chrono::microseconds(300);

// Device pixels per logical pixel for a display, in halves, so that 96 dpi is 1.
float DisplayDensity(int display) {
  float dpi = 0;
  // A display that cannot be queried, or reports no usable density, is treated as 96 dpi.
  if (SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0) {
    return 1;
  }
  // For example, 120 dpi gives 2.5 half steps, rounded to 3, so the density is 1.5; 110 dpi gives
  // about 2.3, rounded to 2, so it is 1.
  return std::clamp(std::round(dpi / 96.0f * 2.0f) / 2.0f, 1.0f, 3.0f);
}

// ALSA reports each device it probes and fails to open on standard error, several lines at a
// time; the speaker and the microphone say once, in a line of the app's own, what is missing.
// SDL's ALSA driver loads the same library, so the handler set here is the one it uses.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The app's name as its start page shows it.
constexpr const char* kTitle = "AI伴侣";

// The window's icon, drawn here: a white heart on a rounded rose square.
void SetIcon(SDL_Window* window) {
  constexpr int kSize = 64;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(image);
  const double r = 14;
  constexpr double kPi = std::numbers::pi;
  cairo_new_sub_path(cr);
  cairo_arc(cr, kSize - r, r, r, -kPi / 2, 0);
  cairo_arc(cr, kSize - r, kSize - r, r, 0, kPi / 2);
  cairo_arc(cr, r, kSize - r, r, kPi / 2, kPi);
  cairo_arc(cr, r, r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.96, 0.45, 0.58);
  cairo_fill(cr);
  cairo_move_to(cr, 32, 52);
  cairo_curve_to(cr, 8, 36, 10, 14, 24, 15);
  cairo_curve_to(cr, 29, 15, 31, 19, 32, 22);
  cairo_curve_to(cr, 33, 19, 35, 15, 40, 15);
  cairo_curve_to(cr, 54, 14, 56, 36, 32, 52);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  // Cairo's ARGB32 is SDL's ARGB8888 (both a native 32-bit word); SDL copies it.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(image), kSize, kSize, 32, cairo_image_surface_get_stride(image),
      SDL_PIXELFORMAT_ARGB8888);
  if (icon != nullptr) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  cairo_surface_destroy(image);
}

}  // namespace

DesktopWindow::DesktopWindow(AppRuntime& runtime) : runtime(runtime) {}

DesktopWindow::~DesktopWindow() {
  // The runtime, and with it the app's services, outlives the window.
  app::AppServices::Current().Playback().SetForward(nullptr);
  for (auto* player : runtime.Loop().Scenes().FindComponents<platform::AudioPlayer>()) {
    player->SetOutput(nullptr);
  }
  microphone.reset();
  speaker.reset();
  // Their textures belong to the renderer, the compositor's objects to the context.
  videos.reset();
  if (gl) {
    runtime.Screen().UseCompositor(nullptr);
    gl.reset();
  } else if (renderer != nullptr) {
    runtime.Screen().UseCompositor(nullptr);
  }
  if (texture != nullptr) {
    SDL_DestroyTexture(texture);
  }
  if (renderer != nullptr) {
    SDL_DestroyRenderer(renderer);
  }
  if (window != nullptr) {
    SDL_DestroyWindow(window);
  }
  if (audioStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (videoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

bool DesktopWindow::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error != nullptr) {
      *error = SDL_GetError();
    }
    return false;
  }
  videoStarted = true;
  // SDL falls back to drivers that show nothing; those count as a window only when asked for.
  const std::string driver =
      SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    if (error != nullptr) {
      *error = "no display";
    }
    return false;
  }
  scale = DisplayDensity(0);
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    // A window taller than the screen is made smaller, not cut.
    scale = std::min(scale, std::max(0.5f, static_cast<float>(usable.h) * 0.95f / kHeight));
  }
  const int width = static_cast<int>(std::lround(kWidth * scale));
  const int height = static_cast<int>(std::lround(kHeight * scale));
  std::string why;
  if (ScreenOutput::SoftwareAsked()) {
    platform::Log::Info("window: frames drawn in software (COMPANION_RENDERER=software)");
  } else if (!OpenOnGpu(width, height, &why)) {
    platform::Log::Warning("window: {0}; frames are drawn in software", why);
  }
  if (!gl) {
    if (!OpenInSoftware(width, height, error)) {
      return false;
    }
    runtime.Screen().UseSoftware();
  }
  SetIcon(window);
  input = std::make_unique<WindowInput>(panel, app::AppServices::Current().Os().Keys());
  videos = std::make_unique<VideoSurfaces>();

  snd_lib_error_set_handler(&QuietAlsa);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    audioStarted = true;
  } else {
    platform::Log::Warning("no sound: {0}", SDL_GetError());
  }
  speaker = std::make_unique<SdlSpeaker>();
  microphone = std::make_unique<SdlMicrophone>(app::AppServices::Current().Capture());
  platform::OsServices& os = app::AppServices::Current().Os();
  os.Microphone().SetUserAnswer(microphone->Available());
  // Voice mode tells the user what is missing; a device the settings took away stays away.
  os.Audio().SetMicrophone(os.Audio().HasMicrophone() && microphone->Available());
  os.Audio().SetSpeaker(os.Audio().HasSpeaker() && speaker->Opened());
  os.SetBrowser(std::make_unique<SpawnBrowser>());
  auto display = std::make_unique<SdlDisplaySleep>();
  display->SetSleepTimeout(os.Display().GetSleepTimeout());
  os.SetDisplay(std::move(display));
  app::AppServices::Current().Playback().SetForward(speaker.get());

  FollowSize();
  return true;
}

bool DesktopWindow::OpenOnGpu(int width, int height, std::string* error) {
  platform::gpu::SdlGlContext::RequestAttributes();
  window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
  if (window == nullptr) {
    *error = std::string("no OpenGL window: ") + SDL_GetError();
    return false;
  }
  std::shared_ptr<platform::gpu::SdlGlContext> context =
      platform::gpu::SdlGlContext::Create(window, error);
  std::unique_ptr<platform::gpu::FrameCompositor> compositor;
  if (context) {
    compositor = platform::gpu::FrameCompositor::Create(context, error);
  }
  if (!compositor) {
    context.reset();
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  platform::Log::Info("window: frames drawn with OpenGL ES 3 on {0}", context->Renderer());
  gl = std::move(context);
  runtime.Screen().UseCompositor(std::move(compositor));
  return true;
}

bool DesktopWindow::OpenInSoftware(int width, int height, std::string* error) {
  window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    if (error != nullptr) {
      *error = SDL_GetError();
    }
    return false;
  }
  // The frame is painted already; the renderer only copies it, which the software renderer does
  // without the start-up cost of a GPU context (for itself or for the window's surface).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    renderer = SDL_CreateRenderer(window, -1, 0);
  }
  if (renderer == nullptr) {
    if (error != nullptr) {
      *error = SDL_GetError();
    }
    return false;
  }
  return true;
}

platform::gpu::FrameCompositor* DesktopWindow::Compositor() const {
  return gl ? runtime.Screen().Compositor() : nullptr;
}

void DesktopWindow::FollowSize() {
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  int pixelWidth = 0;
  int pixelHeight = 0;
  if (gl) {
    gl->DrawableSize(&pixelWidth, &pixelHeight);
  } else {
    SDL_GetRendererOutputSize(renderer, &pixelWidth, &pixelHeight);
  }
  const float logicalWidth = std::max(1.0f, static_cast<float>(windowWidth) / scale);
  const float logicalHeight = std::max(1.0f, static_cast<float>(windowHeight) / scale);
  const float density =
      windowWidth > 0 ? scale * static_cast<float>(pixelWidth) / static_cast<float>(windowWidth)
                      : scale;
  platform::FramePainter& painter = runtime.Painter();
  painter.SetSize(logicalWidth, logicalHeight, density);
  platform::Document::SetDefaultSize(logicalWidth, logicalHeight);
  if (gl) {
    needsPresent = true;
    return;
  }
  if (texture == nullptr || textureWidth != painter.PixelWidth() ||
      textureHeight != painter.PixelHeight()) {
    if (texture != nullptr) {
      SDL_DestroyTexture(texture);
    }
    textureWidth = painter.PixelWidth();
    textureHeight = painter.PixelHeight();
    // Cairo's ARGB32 is premultiplied 32-bit native-endian ARGB, which this format reads.
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                textureWidth, textureHeight);
  }
  needsPresent = true;
}

// `top` is taken before the keyboard panel is appended, so focus and input stay with the app's
// last document while the panel is drawn over it.
std::vector<platform::Document*> DesktopWindow::Shown() {
  std::vector<platform::Document*> documents = platform::FramePainter::ShownDocuments();
  top = documents.empty() ? nullptr : documents.back();
  if (panel.Shown()) {
    documents.push_back(&panel.GetDocument());
  }
  return documents;
}

void DesktopWindow::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    quit = true;
    return;
  }
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        FollowSize();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        needsPresent = true;
        break;
      default:
        break;
    }
  }
  // Window events reach the input as well, after the window has dealt with them; a quit does not.
  input->Handle(event, scale, top);
}

// Repeated each frame because scenes come and go: a player created since the last frame still has
// to be given the speaker, and capturing may have started or stopped.
void DesktopWindow::RouteSound() {
  for (auto* player : runtime.Loop().Scenes().FindComponents<platform::AudioPlayer>()) {
    player->SetOutput(speaker.get());
  }
  microphone->Follow(app::AppServices::Current().Capture().Capturing());
}

bool DesktopWindow::RunFrame(int64_t deltaNanos) {
  const bool keyboardWasUp = panel.Shown();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    HandleEvent(event);
  }
  if (quit) {
    return false;
  }
  runtime.Loop().StepNanos(deltaNanos);
  panel.Follow(app::AppServices::Current().Os().Keyboard());
  // A keyboard that goes down ends the editing, as on the phone: the next tap on the field
  // opens it again.
  if (keyboardWasUp && !panel.Shown() && top != nullptr && top->FocusedElement() != nullptr) {
    top->FocusedElement()->Blur();
  }
  RouteSound();
  const std::vector<platform::Document*> documents = Shown();
  input->FollowFocus(top, scale);
  if (!gl) {
    // Video is converted and drawn by the software renderer, over the painted frame.
    videos->Follow();
  }
  Present(runtime.Screen().Draw(documents, platform::Pictures::OnSurfaces));
  return true;
}

void DesktopWindow::Present(bool painted) {
  platform::FramePainter& painter = runtime.Painter();
  if (!painted && !needsPresent) {
    return;
  }
  if (gl) {
    runtime.Screen().Compositor()->Present();
    FirstPresent();
    return;
  }
  cairo_surface_t* surface = painter.Surface();
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (needsPresent) {
    SDL_UpdateTexture(texture, nullptr, pixels, stride);
  } else {
    const auto& d = painter.LastDamage();
    const SDL_Rect area{d.x, d.y, d.width, d.height};
    SDL_UpdateTexture(texture, &area, pixels + static_cast<ptrdiff_t>(d.y) * stride + d.x * 4,
                      stride);
  }
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  // Pictures components draw themselves, over the painted frame.
  const float density = painter.Density();
  for (const platform::DisplayItem& item : painter.Painted()) {
    if (item.kind != platform::DisplayItem::Kind::Surface) {
      continue;
    }
    const platform::UiRect box =
        item.matrix.MapBound(platform::UiRect{0, 0, item.width, item.height});
    const auto pixel = [density](const platform::UiRect& r) {
      return platform::ElementSurface::PixelRect{static_cast<int>(std::lround(r.x * density)),
                                                 static_cast<int>(std::lround(r.y * density)),
                                                 static_cast<int>(std::lround(r.width * density)),
                                                 static_cast<int>(std::lround(r.height * density))};
    };
    auto* surfaceOwner = reinterpret_cast<platform::ElementSurface*>(item.surfaceKey);
    surfaceOwner->Draw(renderer, pixel(box), pixel(item.clipped ? item.clip : box));
  }
  SDL_RenderPresent(renderer);
  FirstPresent();
}

void DesktopWindow::FirstPresent() {
  needsPresent = false;
  if (presents++ == 0) {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - launched);
    platform::Log::Info("window: first frame shown {0} ms after launch", took.count());
  }
}

int DesktopWindow::Run() {
  // Between frames the loop sleeps on the main-thread queue: an answer that arrives is handled
  // at once, in a step of its own, and shows with the next frame.
  platform::FramePacer pacer(runtime.Loop().Queue(), std::chrono::nanoseconds(kFrameNanos),
                             [this](int64_t nanos) { runtime.Loop().StepNanos(nanos); });
  const auto watch = [] {
    return app::AppServices::Current().Http().InFlight() > 0 ? kWatchInFlight
                                                             : std::chrono::nanoseconds::zero();
  };
  while (RunFrame(pacer.BeginFrame())) {
    pacer.WaitForNextFrame(watch);
  }
  return 0;
}

}  // namespace shell
