/*
 * Checks what AppServices::Reset leaves behind by planting pieces of process-wide state and then
 * looking for them through the same static entry points. A table pairs a way to plant one piece
 * with a probe for it, and a separate holder owns the documents, surfaces and tweens so that they
 * outlive the launch. The first pass shows that the probes do find what was planted, without which
 * the later negative checks would prove nothing. A second test covers the opposite case, a log
 * sink that has to stay registered throughout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/SessionEvents.h"
#include "conversation/ChatHistoryManager.h"
#include "platform/engine/FrameLoop.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/RawImage.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Log.h"
#include "platform/log/Logger.h"
#include "platform/paint/ElementSurface.h"
#include "platform/rtc/RoomTraffic.h"
#include "platform/rtc/SendJournal.h"
#include "platform/tween/ValueTween.h"
#include "platform/uitree/Document.h"

namespace {

using platform::rtc::RoomTraffic;
using platform::rtc::SendJournal;

// The least a surface needs to be attached to an element: a constant version and an empty Draw,
// since the test looks only at the registration.
class CountedSurface : public platform::ElementSurface {
 public:
  uint64_t Version() const override { return 1; }
  void Draw(void*, const PixelRect&, const PixelRect&) override {}
};

// Whatever the launch made and something outside it still holds: documents, surfaces, tweens.
struct Held {
  // Declared before the surfaces, so that on destruction the surfaces go first, while the
  // documents whose roots they are attached to still exist.
  std::vector<std::unique_ptr<platform::Document>> documents;
  std::vector<std::unique_ptr<CountedSurface>> surfaces;
  std::vector<std::shared_ptr<platform::FloatTween>> tweens;
  float tweened = 0;
  // Both counters run on across launches, so the probes compare before and after instead of
  // testing for zero.
  int heardSignOuts = 0;
  int toldSends = 0;
};

// A probe may change what it looks at: the tween one kills its tween and the message id one uses
// up an id.
struct Kept {
  std::string what;
  // Leaves one of it in the current launch.
  std::function<void(app::AppServices&, Held&)> make;
  // Whether the current launch has one.
  std::function<bool(Held&)> alive;
};

// For message ids the probe relies on numbering from 0: after one id is taken the next is not 0,
// while a fresh launch must hand out 0 again.
std::vector<Kept> EverythingALaunchKeeps() {
  return {
      {"transcript entries",
       [](app::AppServices&, Held&) {
         app::ChatHistoryManager::Instance().AddMessage("上一次的话", true, 1);
       },
       [](Held&) { return !app::ChatHistoryManager::Instance().GetAllMessages().empty(); }},
      {"sign-out listeners",
       [](app::AppServices&, Held& held) {
         app::SessionEvents::OnSignedOut([&held] { ++held.heardSignOuts; });
       },
       [](Held& held) {
         const int before = held.heardSignOuts;
         // The probe raises the event itself; a listener left from an earlier launch would push
         // the count up.
         app::SessionEvents::SignedOut();
         return held.heardSignOuts > before;
       }},
      {"room traffic watchers",
       [](app::AppServices&, Held& held) {
         RoomTraffic::Watcher watcher;
         watcher.sent = [&held](const std::string&, int64_t) { ++held.toldSends; };
         RoomTraffic::Watch(std::move(watcher));
       },
       [](Held& held) {
         const int before = held.toldSends;
         RoomTraffic::Sent("{}", 0);
         return held.toldSends > before;
       }},
      {"sent room messages", [](app::AppServices&, Held&) { SendJournal::Record("{}", 0); },
       [](Held&) { return !SendJournal::Entries().empty(); }},
      {"room message ids", [](app::AppServices&, Held&) { SendJournal::NewMessageId(); },
       [](Held&) { return SendJournal::NewMessageId() != 0; }},
      {"documents",
       [](app::AppServices&, Held& held) {
         held.documents.push_back(std::make_unique<platform::Document>());
       },
       [](Held&) { return !platform::Document::Live().empty(); }},
      {"element surfaces",
       [](app::AppServices&, Held& held) {
         held.documents.push_back(std::make_unique<platform::Document>());
         held.surfaces.push_back(std::make_unique<CountedSurface>());
         // The surface goes on the root of the document pushed just above, which back() returns.
         held.surfaces.back()->AttachTo(held.documents.back()->Root());
       },
       [](Held&) { return platform::ElementSurface::Any(); }},
      {"tween targets",
       [](app::AppServices&, Held& held) {
         auto tween = platform::FloatTween::FromTo([&held](const float& v) { held.tweened = v; },
                                                   0.0f, 1.0f, 1.0f);
         // The probe finds the tween by this address, so the holder must stay where it is.
         tween->SetTarget(&held);
         held.tweens.push_back(std::move(tween));
       },
       [](Held& held) { return platform::Tween::KillByTarget(&held) > 0; }},
      {"cameras",
       [](app::AppServices& services, Held&) {
         services.Loop().Scenes().CreateObject("camera").AddComponent<platform::Camera>().SetMain(
             true);
       },
       [](Held&) { return platform::Camera::Main() != nullptr; }},
      {"canvases",
       [](app::AppServices& services, Held&) {
         services.Loop().Scenes().CreateObject("canvas").AddComponent<platform::Canvas>();
       },
       [](Held&) { return !platform::Canvas::Drawn().empty(); }},
      {"images",
       [](app::AppServices& services, Held&) {
         services.Loop().Scenes().CreateObject("image").AddComponent<platform::Image>();
       },
       [](Held&) { return !platform::Image::Live().empty(); }},
      {"raw images",
       [](app::AppServices& services, Held&) {
         services.Loop().Scenes().CreateObject("raw").AddComponent<platform::RawImage>();
       },
       [](Held&) { return !platform::RawImage::Live().empty(); }},
  };
}

// A new launch keeps nothing of the last one, also where something outside still holds a piece
// of it; and what is still held goes later without touching the new launch.
TEST(LaunchReset, LeavesNothingOfTheLastLaunch) {
  const std::vector<Kept> table = EverythingALaunchKeeps();
  // Declared before the services, so it is destroyed after them; the listeners, watchers and tween
  // setters refer to it.
  Held held;
  app::AppServices services;
  for (const Kept& kept : table) {
    kept.make(services, held);
    services.Loop().Step(1.0 / 60);
    EXPECT_TRUE(kept.alive(held)) << kept.what << " are not seen in the launch that made them";
  }

  services.Reset();
  // Planted again because some probes used up their piece, this time with no probing before the
  // reset.
  for (const Kept& kept : table) {
    kept.make(services, held);
  }
  services.Loop().Step(1.0 / 60);
  services.Reset();
  services.Loop().Step(1.0 / 60);
  for (const Kept& kept : table) {
    EXPECT_FALSE(kept.alive(held)) << kept.what << " survived a new launch";
  }

  // What the old launches left behind goes now, while a newer launch runs.
  auto document = std::make_unique<platform::Document>();
  CountedSurface surface;
  surface.AttachTo(document->Root());
  // Two launches left four documents, two surfaces and two tweens here. Their destructors run
  // while the new document and surface are registered, and must not unregister those.
  held.surfaces.clear();
  held.documents.clear();
  held.tweens.clear();
  EXPECT_EQ(platform::ElementSurface::Of(document->Root()), &surface);
  // Stops the test here on a wrong count, so that the index below is not used on an empty list.
  ASSERT_EQ(platform::Document::Live().size(), 1u);
  EXPECT_EQ(platform::Document::Live()[0], document.get());
}

// The log is the process's: it writes before the app's services exist and after they are gone.
TEST(LaunchReset, TheLogOutlivesTheServices) {
  auto capture = std::make_shared<platform::CaptureLogSink>();
  platform::Logger::Instance().AddSink(capture);
  platform::Log::Info("before the services");
  {
    // The inner scope destroys the services before the second line is logged.
    app::AppServices services;
    services.Reset();
  }
  platform::Log::Info("after the services");
  // The logger outlives this test, so the sink is taken out again; the shared pointer keeps its
  // records readable.
  platform::Logger::Instance().RemoveSink(capture);
  EXPECT_TRUE(capture->Contains("before the services"));
  EXPECT_TRUE(capture->Contains("after the services"));
}

}  // namespace
