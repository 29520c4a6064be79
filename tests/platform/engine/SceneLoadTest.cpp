/*
 * Checks how asynchronous scene loads fit into the frame. LoadSceneAsync only queues the change;
 * the next Step tears down the old scene's objects, runs the builder registered for the new scene,
 * then starts and updates what it created. The fixture registers two scenes that both contain a
 * Registered component, whose static instance pointer shows whether the old scene was gone when
 * the new one woke. Those statics are shared by the whole process, so SetUp resets them for each
 * test.
 */
#include <gtest/gtest.h>

#include "RecordingComponent.h"
#include "platform/engine/FrameLoop.h"

using namespace platform;
using Journal = std::vector<std::string>;

namespace {

constexpr double kFrame = 1.0 / 60;

// A component that registers itself as the process-wide instance and clears it when destroyed.
class Registered : public Component {
 public:
  static inline Registered* instance = nullptr;
  // Must point to a live journal before any Registered wakes, since the hooks use it unchecked.
  static inline Journal* journal = nullptr;
  explicit Registered(std::string tag) : tag(std::move(tag)) {}

 protected:
  void Awake() override {
    // Notes the previous instance before replacing it, so the journal shows whether an earlier one
    // was still registered.
    journal->push_back(tag + ".Awake sees " + (instance ? instance->tag : "none"));
    instance = this;
  }
  void OnDestroy() override {
    journal->push_back(tag + ".OnDestroy");
    // If another instance has registered in the meantime, clearing the pointer unconditionally
    // would wipe out the newer registration.
    if (instance == this) {
      instance = nullptr;
    }
  }

 private:
  std::string tag;
};

class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Registered::journal = &journal;
    Registered::instance = nullptr;
    loop.Scenes().Register("First", [this](Scene& scene) {
      scene.CreateObject("first.object").AddComponent<Registered>("first");
      scene.CreateObject("first.other").AddComponent<RecordingComponent>(journal, "other");
    });
    loop.Scenes().Register("Second", [](Scene& scene) {
      scene.CreateObject("second.object").AddComponent<Registered>("second");
    });
  }

  // Declared before the loop so that it is destroyed after it, as the loop's components write into
  // it.
  Journal journal;
  FrameLoop loop;
};

}  // namespace

TEST_F(SceneLoadTest, LoadCompletesInALaterFrameAndReportsDone) {
  auto op = loop.Scenes().LoadSceneAsync("First");
  ASSERT_NE(op, nullptr);
  // Even though the builder is available at once, nothing is created inside the call.
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(loop.Scenes().Find("first.object"), nullptr);
  loop.Step(kFrame);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(loop.Scenes().ActiveScene().Name(), "First");
  ASSERT_NE(loop.Scenes().Find("first.object"), nullptr);
  // Woken, started and updated in the frame the load completed.
  EXPECT_EQ(journal, (Journal{"first.Awake sees none", "other.Awake", "other.OnEnable",
                              "other.Start", "other.Update"}));
}

TEST_F(SceneLoadTest, OldSceneIsGoneBeforeTheNewSceneWakesAndSurvivorsStay) {
  loop.Scenes().LoadSceneAsync("First");
  loop.Step(kFrame);
  SceneObject& survivor = loop.Scenes().CreateObject("survivor");
  survivor.AddComponent<RecordingComponent>(journal, "survivor");
  loop.Scenes().MarkPersistent(survivor);
  // Lets the survivor start and update once, so that its first hooks are cleared and any repeat of
  // them would show below.
  loop.Step(kFrame);
  journal.clear();

  auto op = loop.Scenes().LoadSceneAsync("Second");
  loop.Step(kFrame);
  ASSERT_TRUE(op->IsDone());
  // Had the second scene woken before the first was destroyed, the entry would read "second.Awake
  // sees first". The survivor shows only an Update: it was neither disabled nor started again.
  EXPECT_EQ(journal, (Journal{"first.OnDestroy", "other.OnDisable", "other.OnDestroy",
                              "second.Awake sees none", "survivor.Update"}));
  EXPECT_EQ(loop.Scenes().Find("first.object"), nullptr);
  EXPECT_EQ(loop.Scenes().Find("survivor"), &survivor);
  EXPECT_NE(loop.Scenes().Find("second.object"), nullptr);
}

TEST_F(SceneLoadTest, UnknownSceneIsRefused) {
  // An unregistered name gives a null operation and leaves no load queued, so callers must check
  // the pointer before using it.
  EXPECT_EQ(loop.Scenes().LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_FALSE(loop.Scenes().LoadPending());
}

TEST_F(SceneLoadTest, FindSeesOnlyActiveObjects) {
  loop.Scenes().LoadSceneAsync("First");
  loop.Step(kFrame);
  SceneObject* object = loop.Scenes().Find("first.object");
  ASSERT_NE(object, nullptr);
  object->SetActive(false);
  EXPECT_EQ(loop.Scenes().Find("first.object"), nullptr);
}
