/*
 * Drives a FrameLoop by hand and checks the order of component hooks by comparing a journal of
 * strings with the exact expected sequence. Tests build objects through loop.Scenes(), attach
 * RecordingComponents that append to the journal, and call Step once per simulated frame. Several
 * tests clear the journal between phases, so an expectation then covers just the hooks since the
 * last clear. Together the cases fix the order within a frame: pending Starts, then Updates, then
 * the teardown of destroyed objects.
 */
#include <gtest/gtest.h>

#include "RecordingComponent.h"
#include "platform/engine/FrameLoop.h"

using namespace platform;
using Journal = std::vector<std::string>;

namespace {
constexpr double kFrame = 1.0 / 60;
}

TEST(ComponentLifecycle, WakesAtOnceAndStartsBeforeItsFirstUpdate) {
  Journal journal;
  FrameLoop loop;
  SceneObject& object = loop.Scenes().CreateObject("a");
  object.AddComponent<RecordingComponent>(journal, "a");
  EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));

  loop.Step(kFrame);
  loop.Step(kFrame);
  EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST(ComponentLifecycle, EveryNewComponentStartsBeforeAnyUpdateOfTheFrame) {
  Journal journal;
  FrameLoop loop;
  loop.Scenes().CreateObject("a").AddComponent<RecordingComponent>(journal, "a");
  loop.Scenes().CreateObject("b").AddComponent<RecordingComponent>(journal, "b");
  // Drops the Awake and OnEnable entries that AddComponent wrote, leaving only what the frame
  // itself does.
  journal.clear();
  loop.Step(kFrame);
  // Running each object to completion in turn would give a.Start, a.Update, b.Start, b.Update
  // instead.
  EXPECT_EQ(journal, (Journal{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST(ComponentLifecycle, ObjectCreatedDuringAFrameStartsAndUpdatesFromTheNextFrame) {
  Journal journal;
  FrameLoop loop;
  auto& spawner =
      loop.Scenes().CreateObject("spawner").AddComponent<RecordingComponent>(journal, "s");
  bool spawned = false;
  spawner.onUpdate = [&] {
    // The hook runs on every Update, so without the flag the second Step would create another
    // child and add its c.Awake to the journal.
    if (!spawned) {
      spawned = true;
      loop.Scenes().CreateObject("child").AddComponent<RecordingComponent>(journal, "c");
    }
  };
  loop.Step(kFrame);
  EXPECT_EQ(journal,
            (Journal{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "c.Awake", "c.OnEnable"}));
  journal.clear();
  loop.Step(kFrame);
  EXPECT_EQ(journal, (Journal{"c.Start", "s.Update", "c.Update"}));
}

TEST(ComponentLifecycle, DestructionWaitsForTheEndOfTheFrame) {
  Journal journal;
  FrameLoop loop;
  SceneObject& victim = loop.Scenes().CreateObject("victim");
  victim.AddComponent<RecordingComponent>(journal, "v");
  auto& killer =
      loop.Scenes().CreateObject("killer").AddComponent<RecordingComponent>(journal, "k");
  loop.Step(kFrame);
  journal.clear();

  killer.onUpdate = [&] { loop.Scenes().Destroy(victim); };
  loop.Step(kFrame);
  // The victim still updates in the frame it is destroyed; it goes away after everything else.
  EXPECT_EQ(journal, (Journal{"v.Update", "k.Update", "v.OnDisable", "v.OnDestroy"}));
  EXPECT_EQ(loop.Scenes().Find("victim"), nullptr);

  journal.clear();
  // The callback holds a reference to the victim, which no longer exists; left in place, the next
  // Update would pass it to Destroy again.
  killer.onUpdate = nullptr;
  loop.Step(kFrame);
  EXPECT_EQ(journal, (Journal{"k.Update"}));
}

TEST(ComponentLifecycle, DeactivationDisablesAndReactivationEnablesTheSubtree) {
  Journal journal;
  FrameLoop loop;
  SceneObject& parent = loop.Scenes().CreateObject("parent");
  SceneObject& child = loop.Scenes().CreateObject("child", &parent);
  child.AddComponent<RecordingComponent>(journal, "c");
  loop.Step(kFrame);
  journal.clear();

  parent.SetActive(false);
  // Deactivating the parent leaves the child's own flag alone; only the state combined with its
  // ancestors changes.
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  loop.Step(kFrame);
  parent.SetActive(true);
  loop.Step(kFrame);
  // The Step taken while inactive adds no c.Update, and reactivation repeats neither Awake nor
  // Start.
  EXPECT_EQ(journal, (Journal{"c.OnDisable", "c.OnEnable", "c.Update"}));
  EXPECT_EQ(loop.Scenes().Find("child"), &child);
}

TEST(ComponentLifecycle, ComponentOnInactiveObjectWakesWhenTheObjectIsActivated) {
  Journal journal;
  FrameLoop loop;
  SceneObject& object = loop.Scenes().CreateObject("sleeper");
  // Must come before AddComponent, which would otherwise wake the component at once.
  object.SetActive(false);
  object.AddComponent<RecordingComponent>(journal, "z");
  loop.Step(kFrame);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(loop.Scenes().Find("sleeper"), nullptr);

  object.SetActive(true);
  loop.Step(kFrame);
  EXPECT_EQ(journal, (Journal{"z.Awake", "z.OnEnable", "z.Start", "z.Update"}));
}

TEST(ComponentLifecycle, DisabledComponentDoesNotUpdate) {
  Journal journal;
  FrameLoop loop;
  auto& component = loop.Scenes().CreateObject("a").AddComponent<RecordingComponent>(journal, "a");
  // Disabling before the first frame holds back Start as well as Update: the first Step adds
  // nothing, and a.Start appears only after the component is enabled again.
  component.SetEnabled(false);
  loop.Step(kFrame);
  component.SetEnabled(true);
  loop.Step(kFrame);
  EXPECT_EQ(journal,
            (Journal{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start", "a.Update"}));
}
