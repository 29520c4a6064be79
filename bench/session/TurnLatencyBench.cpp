// Typed turns against the local agent with a known think time, on 1 ms frames paced by the wall
// clock: the measured latency of the first reply state and subtitle, and its excess over the
// think time (the transport's share, the frame it lands on included).
//
//   bench_turn_latency [turns] [think_ms]

#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/log/Logger.h"
#include "session/TurnLatency.h"
#include "shell/AppRuntime.h"
#include "shell/DriverSession.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Runs one command in a driver session of its own: it goes in as a single JSON line and the answer
// is read from the output. An answer without a true "ok" ends the program, so callers need not
// check the result.
Json Drive(shell::AppRuntime& runtime, const Json& command) {
  std::istringstream in(command.dump() + "\n");
  std::ostringstream out;
  shell::DriverSession(runtime, in, out).Run();
  // With exceptions turned off, malformed output gives a discarded value, which is not an object
  // and so takes the error branch.
  const Json answer = Json::parse(out.str(), nullptr, false);
  if (!answer.is_object() || !answer.value("ok", false)) {
    std::fprintf(stderr, "%s -> %s\n", command.dump().c_str(), out.str().c_str());
    std::exit(1);
  }
  return answer;
}

// Takes the condition by value because it adds to it: {"scene": "Main"} is sent with "cmd":
// "until" and "timeout": 30 beside it.
void Until(shell::AppRuntime& runtime, Json condition) {
  condition["cmd"] = "until";
  condition["timeout"] = 30;
  Drive(runtime, condition);
}

// Frames of 1 ms, never ahead of the wall clock, until `done` holds.
template <class Done>
void StepFine(shell::AppRuntime& runtime, Done done) {
  const auto began = Clock::now();
  // Gives up after 29,999 frames, about 30 s.
  for (int64_t frame = 1; !done() && frame < 30'000; ++frame) {
    std::this_thread::sleep_until(began + std::chrono::milliseconds(frame));
    // In nanoseconds: 1 ms, the same as the pacing above.
    runtime.StepFrame(1'000'000);
  }
}

// Booting again on the same folder reuses the data directory of the earlier launch, which is how
// main carries the account from one launch to the next.
std::unique_ptr<shell::AppRuntime> Boot(const std::filesystem::path& folder, int thinkMs) {
  shell::AppRuntime::Settings settings;
  settings.dataDir = folder / "data";
  settings.siteUrl = "https://site.test";
  settings.agentThinkTime = std::chrono::milliseconds(thinkMs);
  auto runtime = std::make_unique<shell::AppRuntime>(settings);
  std::string error;
  if (!runtime->Start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return runtime;
}

}  // namespace

int main(int argc, char** argv) {
  const int turns = argc > 1 ? std::atoi(argv[1]) : 30;
  const int thinkMs = argc > 2 ? std::atoi(argv[2]) : 250;
  platform::Logger::Instance().SetStderrEnabled(false);
  // mkdtemp writes the chosen name over the X's, so it needs a mutable buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "turns-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());

  auto runtime = Boot(folder, thinkMs);
  // Holds the address of this first runtime's backend, so it is used only until that runtime is
  // reset below.
  httplib::Client backend(runtime->BackendUrl());
  const std::string phone = "13800000088";
  // The code has to be requested before LatestSmsCode can be read for the login.
  backend.Post("/api/auth/send_code", R"({"phone_number":")" + phone + R"("})", "application/json");
  const auto login =
      backend.Post("/api/auth/login",
                   R"({"phone_number":")" + phone + R"(","verification_code":")" +
                       runtime->LatestSmsCode(phone) + R"(","referral_code":"COMPANION1"})",
                   "application/json");
  const Json account = Json::parse(login->body);
  const std::string token = account.value("access_token", "");
  const Json profile = {
      {"phone_number", phone}, {"nickname", "小明"}, {"age", "25"}, {"access_token", token}};
  backend.Post("/api/auth/complete_register", {{"Authorization", "Bearer " + token}},
               profile.dump(), "application/json");
  // Stores the account in the preferences, so that the launches below start with it.
  Drive(*runtime, {{"cmd", "prefs"},
                   {"set", {{"user_id", account.value("user_id", 0)}, {"access_token", token}}}});
  // Through onboarding once, so that the next launch holds a normal conversation.
  for (int launch = 0; launch < 2; ++launch) {
    // Torn down before the next Boot; assigning alone would have both runtimes alive on one folder
    // for a while, as the new one is built first.
    runtime.reset();
    runtime = Boot(folder, thinkMs);
    Drive(*runtime, {{"cmd", "step"}, {"frames", 185}});
    Until(*runtime, {{"scene", "Main"}});
    Until(*runtime, {{"idle", true}});
    Drive(*runtime, {{"cmd", "tap"}, {"name", "text_icon"}});
    // Only the first launch waits for the bot's exit message and then runs 250 more frames before
    // the restart.
    if (launch == 0) {
      Until(*runtime, {{"log", "收到Bot退出消息"}});
      Drive(*runtime, {{"cmd", "step"}, {"frames", 250}});
    }
  }
  Until(*runtime, {{"log", "获取聊天历史成功"}});

  // A reference into the runtime: the list grows as turns are measured, and it must not be used
  // after the reset at the end.
  const auto& measured = runtime->Latency().Turns();
  for (int turn = 0; turn < turns; ++turn) {
    const size_t before = measured.size();
    Drive(*runtime, {{"cmd", "say"}, {"text", "谢谢"}});
    // The size is checked first, because until the new turn is added back() is still the previous
    // one, whose subtitle time is already set.
    StepFine(*runtime, [&] {
      return measured.size() > before && measured.back().firstSubtitleMs.has_value();
    });
    // A little of the reply is said before the next question interrupts it.
    StepFine(*runtime, [&, began = runtime->Loop().GetTime().UnscaledNanos()] {
      return runtime->Loop().GetTime().UnscaledNanos() - began >= 100'000'000;
    });
  }
  // The member pointer picks which time of each turn is summarised.
  const auto state = app::TurnLatency::Summarise(measured, &app::TurnTiming::firstStateMs);
  const auto subtitle = app::TurnLatency::Summarise(measured, &app::TurnTiming::firstSubtitleMs);
  // With a think time of 250 ms, a median first state of 253.4 ms prints an excess of 3.4 ms; a
  // missing figure prints as -1.
  std::printf("turns %zu, think time %d ms, 1 ms frames\n", measured.size(), thinkMs);
  std::printf("first state:    median %.3f ms, p95 %.3f ms, median - think %.3f ms\n",
              state.medianMs.value_or(-1), state.p95Ms.value_or(-1),
              state.medianMs.value_or(-1) - thinkMs);
  std::printf("first subtitle: median %.3f ms, p95 %.3f ms\n", subtitle.medianMs.value_or(-1),
              subtitle.p95Ms.value_or(-1));
  // The runtime goes first, since its data directory lies in the folder being deleted.
  runtime.reset();
  std::filesystem::remove_all(folder);
  return 0;
}
