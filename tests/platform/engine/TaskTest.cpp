/*
 * Checks how the result, failure or cancellation of a Task reaches the routine awaiting it.
 * FakeRequest hands out a task and keeps the shared TaskState, so a test decides when the request
 * completes; Doubled puts one more coroutine between the request and the routine. Completing on
 * the main thread resumes the waiters inside that call, while completing on another thread defers
 * them to the next Step. Stopping the routine or destroying its component cancels through both
 * layers down to the request.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

#include "RecordingComponent.h"
#include "platform/engine/Attempt.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Task.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"

using namespace platform;
using Journal = std::vector<std::string>;

namespace {

constexpr double kFrame = 1.0 / 60;

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Logger is shared by the whole process, so TearDown must remove this sink or it would go
    // on collecting messages from later tests.
    Logger::Instance().AddSink(capture);
    component = &loop.Scenes().CreateObject("owner").AddComponent<RecordingComponent>(journal, "c");
    loop.Step(kFrame);
  }
  void TearDown() override { Logger::Instance().RemoveSink(capture); }

  std::shared_ptr<CaptureLogSink> capture = std::make_shared<CaptureLogSink>();
  Journal journal;
  FrameLoop loop;
  RecordingComponent* component = nullptr;
};

// Stands in for an asynchronous request: completes when the test says, and records whether it
// was released by a cancellation.
struct FakeRequest {
  std::shared_ptr<TaskState<int>> state;
  bool released = false;

  Task<int> Begin() {
    auto [task, s] = Task<int>::Create();
    // Keeping the state lets a test deliver an answer even after the task has been cancelled and
    // dropped.
    state = s;
    // The hook captures this, so the request must stay in place and outlive the pending task.
    state->AddCancelHook([this] { released = true; });
    return task;
  }
};

Task<int> Doubled(FakeRequest& request) {
  // A failure is rethrown here, skips the doubling and becomes the failure of Doubled's own task.
  const int value = co_await request.Begin();
  co_return value * 2;
}

}  // namespace

TEST_F(TaskTest, RoutineResumesWithTheResultWhenTheTaskCompletes) {
  FakeRequest request;
  int got = 0;
  component->StartRoutine(
      [](FakeRequest& r, int& g) -> Routine { g = co_await Doubled(r); }(request, got));
  EXPECT_EQ(got, 0);
  // Resumes Doubled, which returns 21 * 2, and then the routine, all within this call; no Step is
  // needed before 42 arrives.
  request.state->SetResult(21);
  EXPECT_EQ(got, 42);
}

TEST_F(TaskTest, FailureIsRethrownAtTheAwait) {
  FakeRequest request;
  std::string caught;
  component->StartRoutine([](FakeRequest& r, std::string& c) -> Routine {
    try {
      co_await Doubled(r);
    } catch (const std::runtime_error& e) {
      c = e.what();
    }
  }(request, caught));
  request.state->SetError(std::make_exception_ptr(std::runtime_error("HTTP 500")));
  EXPECT_EQ(caught, "HTTP 500");
  // An awaited failure counts as observed, so it must not be logged as lost as well.
  EXPECT_FALSE(capture->Contains("Unobserved"));
}

TEST_F(TaskTest, AttemptGivesTheValueOrTheFailuresTextAndAStopStillEndsTheRoutine) {
  FakeRequest good;
  FakeRequest bad;
  FakeRequest stopped;
  std::vector<Outcome<int>> outcomes;
  bool ranOn = false;
  auto await = [](FakeRequest& r, std::vector<Outcome<int>>& into, bool& after) -> Routine {
    // A failure comes back as an Outcome carrying its text, so the next line still runs. A stop
    // yields no Outcome: the routine is destroyed at this await.
    into.push_back(co_await Attempt(Doubled(r)));
    after = true;
  };
  component->StartRoutine(await(good, outcomes, ranOn));
  component->StartRoutine(await(bad, outcomes, ranOn));
  const RoutineHandle waiting = component->StartRoutine(await(stopped, outcomes, ranOn));
  good.state->SetResult(21);
  bad.state->SetError(std::make_exception_ptr(std::runtime_error("HTTP 500")));
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(outcomes[0]);
  EXPECT_EQ(*outcomes[0], 42);
  EXPECT_FALSE(outcomes[1]);
  EXPECT_EQ(outcomes[1].failure, "HTTP 500");
  EXPECT_FALSE(capture->Contains("Unobserved"));

  // The two finished routines have set the shared flag; resetting it leaves the stopped one as the
  // only routine that could set it again.
  ranOn = false;
  component->StopRoutine(waiting);
  EXPECT_TRUE(stopped.released);
  // An answer arriving after the stop is dropped, so the outcomes stay at two.
  stopped.state->SetResult(1);
  loop.Step(kFrame);
  EXPECT_EQ(outcomes.size(), 2u);
  EXPECT_FALSE(ranOn);
}

TEST_F(TaskTest, FailureNobodyAwaitedIsLogged) {
  {
    // The inner scope releases both task and state before the log is checked, and no await has
    // seen the error.
    auto [task, state] = Task<int>::Create();
    state->SetError(std::make_exception_ptr(std::runtime_error("lost answer")));
  }
  EXPECT_TRUE(capture->Contains("Unobserved task failure: lost answer"));
}

TEST_F(TaskTest, TaskOfADestroyedComponentNeverResumesAndReleasesItsRequest) {
  FakeRequest request;
  bool resumed = false;
  component->StartRoutine([](FakeRequest& r, bool& res) -> Routine {
    co_await Doubled(r);
    res = true;
  }(request, resumed));
  loop.Scenes().Destroy(component->GetSceneObject());
  loop.Step(kFrame);
  EXPECT_TRUE(request.released);
  request.state->SetResult(1);  // a late answer
  EXPECT_FALSE(resumed);
}

TEST_F(TaskTest, KeptTaskIsCancelledWithItsComponent) {
  FakeRequest request;
  // Nothing awaits this task; the component holds it, and so destroying the component is what
  // cancels it.
  component->KeepTask(request.Begin());
  loop.Scenes().Destroy(component->GetSceneObject());
  loop.Step(kFrame);
  EXPECT_TRUE(request.released);
}

TEST_F(TaskTest, CompletionFromAnotherThreadResumesOnTheMainThread) {
  FakeRequest request;
  std::thread::id resumedOn;
  component->StartRoutine([](FakeRequest& r, std::thread::id& on) -> Routine {
    co_await r.Begin();
    on = std::this_thread::get_id();
  }(request, resumedOn));
  std::thread worker([&] { request.state->SetResult(7); });
  worker.join();
  // A default-constructed id stands for no thread, so equality means the routine has not resumed.
  // Joining the worker first makes this read free of a data race.
  EXPECT_EQ(resumedOn, std::thread::id());  // not inside the worker's call
  loop.Step(kFrame);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}
