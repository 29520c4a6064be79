/*
 * Times one frame step of a loop under steady load: counting components and routines parked on
 * long waits. Everything is built before the timed loop, which only steps.
 */
#include <benchmark/benchmark.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Seconds.h"

using namespace platform;

namespace {

class Ticker : public Component {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

Routine WaitForever() {
  while (true) {
    // At 1/60 s a step an hour is 216,000 steps; the endless loop then waits again, so the routine
    // never finishes.
    co_await Seconds{3600.0f};
  }
}

// One frame with 1,000 updating components and 1,000 routines waiting on Seconds.
void BM_FrameStep(benchmark::State& state) {
  FrameLoop loop;
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 1000; ++i) {
    SceneObject& object = loop.Scenes().CreateObject("ticker");
    tickers.push_back(&object.AddComponent<Ticker>());
    tickers.back()->StartRoutine(WaitForever());
  }
  // One untimed step first keeps first-frame work out of the figure.
  loop.Step(1.0 / 60);
  for (auto _ : state) {
    loop.Step(1.0 / 60);
  }
  benchmark::DoNotOptimize(tickers.front()->updates);
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
