// The main screen's chat at the size of a long history, with text measured by Pango as the app
// measures it: the history load end to end against its anchors (simdjson's raw parse of the same
// bytes and the UI tree's own 2,000-bubble layout), the frames that show it, subtitles arriving
// over a full list, an interruption rebuilding it, idle frames and wheel steps, and what it all
// weighs.

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/ApplicationManager.h"
#include "conversation/ChatHistoryManager.h"
#include "conversation/Home.h"
#include "conversation/MainScene.h"
#include "net/ChatHistoryResponse.h"
#include "net/JsonRecord.h"
#include "net/LoggedBody.h"
#include "net/NetworkManager.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/Logger.h"
#include "platform/paint/FramePainter.h"
#include "platform/paint/PangoTextMeasurer.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/StyleSheet.h"

namespace {

constexpr int kMessages = 2000;
constexpr double kFrame = 1.0 / 60;

// Deterministic Chinese texts of 8 to 80 characters with some punctuation.
std::string Text(int i) {
  static const std::u8string kChars = u8"你好今天天气很不错我们一起去公园散步吧好的听起来真棒，。";
  const std::string chars(kChars.begin(), kChars.end());
  const size_t count = chars.size() / 3;
  const int length = 8 + (i * 37) % 73;
  std::string text;
  for (int k = 0; k < length; ++k) {
    text.append(chars, (static_cast<size_t>(i * 7 + k * 13) % count) * 3, 3);
  }
  return text;
}

// The recent-messages answer, newest first.
std::string HistoryAnswer(int count) {
  nlohmann::json messages = nlohmann::json::array();
  for (int i = count - 1; i >= 0; --i) {
    messages.push_back({{"id", "m" + std::to_string(i)},
                        {"user_id", i % 2 == 0 ? 7 : 0},
                        {"message_content", Text(i)},
                        {"isUser", i % 2 == 0},
                        {"created_at", 1700000000000 + i * 1000},
                        {"avatar", nullptr}});
  }
  return nlohmann::json{{"success", true}, {"data", {{"messages", messages}}}}.dump();
}

// Pages resident now, in bytes.
size_t ResidentBytes() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  long pages = 0;
  long resident = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
      resident = 0;
    }
    std::fclose(statm);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The answer as the HTTP client hands it over, made once per length.
const platform::HttpResponse& Response(int count) {
  static std::map<int, platform::HttpResponse> responses;
  auto it = responses.find(count);
  if (it == responses.end()) {
    platform::HttpResponse response;
    response.status = 200;
    response.body = HistoryAnswer(count);
    it = responses.emplace(count, std::move(response)).first;
  }
  return it->second;
}

const std::string& Answer(int count = kMessages) {
  return Response(count).body;
}

// The calling thread's CPU time, in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The "Main" scene of a signed-in user, with no conversation.
struct MainScreen {
  MainScreen() {
    platform::Logger::Instance().SetStderrEnabled(false);
    platform::Document::SetDefaultTextMeasurer(std::make_shared<platform::PangoTextMeasurer>());
    platform::FrameLoop& loop = services.Loop();
    loop.Scenes().Register("Main", app::BuildMainScene);
    auto& manager =
        loop.Scenes().CreateObject("ApplicationManager").AddComponent<app::ApplicationManager>();
    loop.Step(kFrame);
    app::UserData user;
    user.user_id = 7;
    user.access_token = "bench-token-0000";
    user.nickname = "小明";
    user.age = 25;
    user.onboarding = 1;
    manager.MutableUserData() = user;
    loop.Scenes().LoadSceneAsync("Main");
    for (int i = 0; i < 10; ++i) {
      loop.Step(kFrame);
    }
    home = loop.Scenes().FindComponent<app::Home>();
    // The text row and its list, as text mode shows them.
    home->ShowTextChatUI();
  }
  ~MainScreen() { platform::Document::SetDefaultTextMeasurer(nullptr); }

  // One frame as the app runs it: the frame step, then the screen recorded and painted.
  void Frame() {
    services.Loop().Step(kFrame);
    Paint();
  }
  // Recorded and painted as on the app's GPU path (ScreenOutput::Draw): the 3D character is the
  // compositor's, drawn on the GPU, so the painter leaves it out (the compositor itself is not
  // here: its frame has rows of its own in bench_gpu).
  bool Paint() {
    return painter.Paint(
        painter.Record(platform::FramePainter::ShownDocuments(), platform::Pictures::OnGpu));
  }

  // The answer as the app's HTTP layer takes it on the main thread (logged, masked, read), then
  // shown.
  void LoadHistory(int count = kMessages) {
    auto read =
        app::NetworkManager::Instance().HandleResponse<app::ChatHistoryResponse>(Response(count));
    home->ShowHistory(std::move(*read.data->messages));
    home->chatScrollView->LayoutRect();
    benchmark::DoNotOptimize(home->chatScrollView->VerticalScroller().HighValue());
  }
  // Frames until the list is whole and the bubbles it replaced are freed, as the app runs them
  // after a long history arrives.
  void LoadWholeHistory(int count = kMessages) {
    LoadHistory(count);
    while (home->chatScrollView->RowsToPrepend() > 0 ||
           home->chatScrollView->GetDocument()->AwaitingRelease() > 0) {
      Frame();
    }
  }

  app::AppServices services;
  app::Home* home = nullptr;
  platform::FramePainter painter{360, 780, 1};
};

void BM_HistoryOf2000EndToEnd(benchmark::State& state) {
  MainScreen screen;
  for (auto _ : state) {
    screen.LoadHistory();
  }
}
BENCHMARK(BM_HistoryOf2000EndToEnd)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The frame in which a history of N arrives (answer logged and read by the HTTP layer, bubbles
// made, laid out, recorded and painted), main-thread CPU; then the frames while it loads (the rest
// of its bubbles made, the old ones freed) and of the smooth scroll to its end, at least 20: the
// longest of them and of the whole load, wall clock and CPU, and how many frames the list took to
// be whole.
void BM_HistoryFrames(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MainScreen screen;
  Answer(count);
  double longest = 0;
  double scrollLongest = 0;
  double longestCpu = 0;
  int wholeAfter = 0;
  for (auto _ : state) {
    const double cpu0 = ThreadSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    screen.LoadHistory(count);
    screen.Paint();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = ThreadSeconds() - cpu0;
    state.SetIterationTime(cpu);
    longest = std::max(longest, wall);
    longestCpu = std::max(longestCpu, cpu);
    int frames = 0;
    int whole = 0;
    while (frames < 20 || screen.home->chatScrollView->RowsToPrepend() > 0) {
      const double frameCpu0 = ThreadSeconds();
      const auto at = std::chrono::steady_clock::now();
      screen.Frame();
      ++frames;
      scrollLongest =
          std::max(scrollLongest,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count());
      longestCpu = std::max(longestCpu, ThreadSeconds() - frameCpu0);
      if (whole == 0 && screen.home->chatScrollView->RowsToPrepend() == 0) {
        whole = frames;
      }
    }
    // Frames after the arrival one until the list was whole (1: the next frame's check).
    wholeAfter = std::max(wholeAfter, whole);
  }
  state.counters["longest_load_frame_ms"] = std::max(longest, scrollLongest) * 1e3;
  state.counters["longest_scroll_frame_ms"] = scrollLongest * 1e3;
  state.counters["longest_frame_cpu_ms"] = longestCpu * 1e3;
  state.counters["frames_to_whole"] = wholeAfter;
}
BENCHMARK(BM_HistoryFrames)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Where the frame in which a history of N arrives goes: the answer logged (masked, cut short) and
// read, the old bubbles taken
// out, the first share of the new ones made (masked, cleaned) with the transcript, styled and
// laid out, recorded and painted; main-thread CPU of each, in ms.
void BM_HistoryFrameParts(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MainScreen screen;
  Answer(count);
  screen.LoadHistory(count);
  screen.Paint();
  double logged = 0;
  double read = 0;
  double clear = 0;
  double make = 0;
  double layout = 0;
  double paint = 0;
  platform::ScrollView& list = *screen.home->chatScrollView;
  for (auto _ : state) {
    // The list whole and the bubbles it replaced freed, as before an answer in the app.
    while (list.RowsToPrepend() > 0 || list.GetDocument()->AwaitingRelease() > 0) {
      screen.Frame();
    }
    double at = ThreadSeconds();
    const auto lap = [&at](double& sum) {
      const double now = ThreadSeconds();
      sum += now - at;
      at = now;
    };
    benchmark::DoNotOptimize(app::LoggedBody::OfSuccess(Answer(count)));
    lap(logged);
    auto answer = app::ChatHistoryResponse::ReadAnswer(Answer(count));
    lap(read);
    screen.home->chatScrollView->Clear();
    lap(clear);
    screen.home->ShowHistory(std::move(*answer.data->messages));
    lap(make);
    screen.home->chatScrollView->LayoutRect();
    lap(layout);
    screen.Paint();
    lap(paint);
  }
  const double n = static_cast<double>(state.iterations()) / 1e3;
  state.counters["logged_ms"] = logged / n;
  state.counters["read_ms"] = read / n;
  state.counters["clear_ms"] = clear / n;
  state.counters["make_ms"] = make / n;
  state.counters["layout_ms"] = layout / n;
  state.counters["paint_ms"] = paint / n;
}
BENCHMARK(BM_HistoryFrameParts)
    ->Arg(2000)
    ->Arg(20000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// An idle frame of the screen with N bubbles, scrolled to the end: frame step, record, compare.
void BM_IdleFrameWithBubbles(benchmark::State& state) {
  MainScreen screen;
  screen.LoadHistory(static_cast<int>(state.range(0)));
  for (int f = 0; f < 30; ++f) {
    screen.Frame();
  }
  const uint64_t before = screen.painter.Paints();
  for (auto _ : state) {
    screen.Frame();
  }
  state.counters["paints"] = static_cast<double>(screen.painter.Paints() - before);
}
BENCHMARK(BM_IdleFrameWithBubbles)
    ->Arg(50)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);

// One wheel step (40 px) up through a list of N, from its end: scrolled, laid out (bubbles coming
// near measured), recorded and painted.
void BM_WheelStep(benchmark::State& state) {
  MainScreen screen;
  screen.LoadHistory(static_cast<int>(state.range(0)));
  for (int f = 0; f < 30; ++f) {
    screen.Frame();
  }
  platform::Scroller& scroller = screen.home->chatScrollView->VerticalScroller();
  for (auto _ : state) {
    if (scroller.Value() < 40) {
      state.PauseTiming();
      scroller.SetValue(scroller.HighValue());
      screen.Frame();
      state.ResumeTiming();
    }
    scroller.SetValue(scroller.Value() - 40);
    screen.Frame();
  }
}
BENCHMARK(BM_WheelStep)->Arg(500)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_AnchorSimdjsonParse(benchmark::State& state) {
  simdjson::dom::parser parser;
  const simdjson::padded_string bytes(Answer());
  for (auto _ : state) {
    simdjson::dom::element root = parser.parse(bytes);
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(BM_AnchorSimdjsonParse)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The UI tree's own row: 2,000 bubbles styled and laid out from scratch.
void BM_AnchorLayOut2000Bubbles(benchmark::State& state) {
  static const char* kCss = R"(
#chatScrollView { flex-grow: 1; }
.chat_item { margin-top: 8px; padding: 6px 10px; max-width: 70%; font-size: 14px;
             white-space: normal; align-self: flex-start; background-color: #ffffff;
             border-radius: 8px; color: #333333; }
.chat_self { align-self: flex-end; background-color: #facb85; }
)";
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh measurer: nothing shaped before.
    platform::Document::SetDefaultTextMeasurer(std::make_shared<platform::PangoTextMeasurer>());
    auto document = std::make_unique<platform::Document>();
    document->AddStyleSheet(platform::StyleSheet::Parse(kCss, "chat.css"));
    auto scroll = document->Root().Add(std::make_shared<platform::ScrollView>());
    scroll->SetName("chatScrollView");
    for (int i = 0; i < kMessages; ++i) {
      auto label = std::make_shared<platform::Label>(Text(i));
      label->AddClass("chat_item");
      if (i % 2 == 0) {
        label->AddClass("chat_self");
      }
      scroll->Add(label);
    }
    state.ResumeTiming();
    document->RefreshLayout();
    benchmark::DoNotOptimize(scroll->VerticalScroller().HighValue());
    state.PauseTiming();
    document.reset();
    platform::Document::SetDefaultTextMeasurer(nullptr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AnchorLayOut2000Bubbles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A subtitle arriving over a list of 2,000 bubbles: dispatched, shown, recorded, laid out.
void BM_SubtitleOverAFullList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MainScreen screen;
  screen.LoadWholeHistory(count);
  int64_t at = 1800000000000;
  int n = 0;
  std::vector<std::string> subtitles;
  for (int i = 0; i < 64; ++i) {
    subtitles.push_back(
        nlohmann::json{{"msg_type", "subv"},
                       {"data", {{{"text", Text(i)}, {"userId", "bot"}, {"timestamp", at + i}}}}}
            .dump());
  }
  for (auto _ : state) {
    screen.home->HandleAgentReply("room", "bot", subtitles[n++ % subtitles.size()]);
    screen.home->chatScrollView->LayoutRect();
    if (n % 512 == 0) {
      state.PauseTiming();
      screen.LoadWholeHistory(count);  // back to N
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SubtitleOverAFullList)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(20000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An interruption naming the oldest agent reply: the transcript rewritten, the list rebuilt.
void BM_InterruptionRebuildOver2000(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MainScreen screen;
  for (auto _ : state) {
    state.PauseTiming();
    screen.LoadWholeHistory(count);
    // The interrupted reply is the newest agent entry: everything else is kept and rebuilt.
    const int64_t last = app::ChatHistoryManager::Instance().GetAllMessages().back().created_at;
    const std::string text = nlohmann::json{
        {"msg_type", "text_update"},
        {"content", "说到一半"},
        {"timestamp", last}}.dump();
    state.ResumeTiming();
    screen.home->HandleAgentReply("room", "bot", text);
    screen.home->chatScrollView->LayoutRect();
  }
}
BENCHMARK(BM_InterruptionRebuildOver2000)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Bytes per bubble (element, style, transcript entry) from the resident size before and after a
// history of 2,000, and the peak resident size after it.
void BM_MemoryOfA2000History(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Answer(count);
  for (auto _ : state) {
    MainScreen screen;
    const size_t before = ResidentBytes();
    screen.LoadHistory(count);
    for (int f = 0; f < 20; ++f) {
      screen.Frame();
    }
    const size_t after = ResidentBytes();
    state.counters["bytes_per_bubble"] = static_cast<double>(after - before) / count;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(BM_MemoryOfA2000History)
    ->Arg(2000)
    ->Arg(20000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
