/*
 * Reads commands line by line, runs each to its end and writes one JSON answer before reading the
 * next. Run owns the loop, Answer turns exceptions into failure answers and masks secrets, and
 * Dispatch parses the line and finds its handler in a table. Handlers check their fields, then
 * return an object without "ok", which Dispatch adds; a refusal is thrown as DriverError. Only
 * Step and Until advance frames in this code: Step as fast as the frames run, Until paced by the
 * wall clock.
 */
#include "shell/DriverSession.h"

#include <chrono>
#include <climits>
#include <istream>
#include <ostream>
#include <thread>
#include <utility>

#include "app/AppServices.h"
#include "app/ApplicationManager.h"
#include "app/CredentialStore.h"
#include "net/SecretMask.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/LogLevel.h"
#include "platform/log/Logger.h"
#include "platform/os/OsServices.h"
#include "platform/paint/FramePainter.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/UiInput.h"
#include "shell/AppRuntime.h"
#include "shell/DriverActions.h"
#include "shell/DriverCharacter.h"
#include "shell/DriverChat.h"
#include "shell/DriverCondition.h"
#include "shell/DriverError.h"
#include "shell/DriverFields.h"
#include "shell/DriverRoom.h"
#include "shell/DriverSessionLog.h"
#include "shell/DriverTree.h"
#include "shell/DriverVideo.h"
#include "shell/ScreenOutput.h"
#include "ui/ToastUIToolkit.h"

namespace shell {

namespace {

using Json = DriverSession::Json;

// The frame length `until` runs at, and the `dt` of a `step` that gives none.
constexpr double kFrame = 1.0 / 60;

Json Failure(const std::string& error) {
  return Json{{"ok", false}, {"error", error}};
}

// Turns counted nanoseconds into the seconds of an answer: 1500000000 gives 1.5.
double Seconds(int64_t nanos) {
  return static_cast<double>(nanos) / 1e9;
}

// One row of the command table. A plain function pointer is enough because the table's lambdas
// capture nothing; they get the session as an argument.
struct Command {
  std::string_view name;
  Json (*run)(DriverSession&, const DriverFields&);
};

}  // namespace

// Keeps references only, so the runtime and both streams must outlive the session.
DriverSession::DriverSession(AppRuntime& app, std::istream& input, std::ostream& output)
    : runtime(app), in(input), out(output) {}

int DriverSession::Run() {
  std::string line;
  // `quit` is tested before the read, so that after a `quit` command the loop ends without waiting
  // for another line. The answer to `quit` itself has been written by then.
  while (!quit && std::getline(in, line)) {
    out << Answer(line) << '\n';
    // The other side may wait for this answer before it sends more, so it must not stay in the
    // buffer. Flushing also brings a failed write to light for the check below.
    out.flush();
    if (!out) {
      // Nobody reads the answers any more.
      return 1;
    }
  }
  return 0;
}

// Each line gets an answer, even an empty one, which fails as malformed JSON. DriverError is
// caught first because it is a std::exception too, and its message goes out without the "the
// command failed" prefix.
std::string DriverSession::Answer(std::string_view line) {
  Json answer;
  try {
    answer = Dispatch(line);
  } catch (const DriverError& e) {
    answer = Failure(e.what());
  } catch (const std::exception& e) {
    answer = Failure(std::string("the command failed: ") + e.what());
  }
  // Texts from the UI, the log or the input line may hold invalid UTF-8; the answer is still
  // one valid line.
  return WithoutSecrets(answer.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Turns a line into a command object, runs the handler its "cmd" names and completes the answer.
// Whatever is wrong with the line is thrown as DriverError for Answer to report.
Json DriverSession::Dispatch(std::string_view line) {
  // getline removes only the '\n', so a line ended by CRLF still carries its '\r'.
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  Json command;
  size_t members = 0;
  // Counts keys while the parser runs, so an oversized command stops at member 1025 and is not
  // built in full first. The DriverError thrown here passes the parse_error handler below and
  // keeps its own message.
  const auto countMembers = [&members](int, Json::parse_event_t event, Json&) {
    if (event == Json::parse_event_t::key && ++members > kMaxMembers) {
      throw DriverError("a command has more than " + std::to_string(kMaxMembers) + " members");
    }
    return true;
  };
  try {
    command = Json::parse(line, countMembers);
  } catch (const Json::parse_error& e) {
    throw DriverError(std::string("malformed JSON: ") + e.what());
  }
  if (!command.is_object()) {
    throw DriverError("a command must be a JSON object");
  }
  // "command" is taken as another spelling of "cmd".
  if (!command.contains("cmd") && command.contains("command")) {
    command["cmd"] = command["command"];
    // The other spelling has to go, or the handler's Allow() would refuse it as an unknown field.
    command.erase("command");
  }
  if (!command.contains("cmd")) {
    throw DriverError("missing field \"cmd\"");
  }
  if (!command["cmd"].is_string()) {
    throw DriverError("\"cmd\" must be a string");
  }
  // The table stands inside this member function because its lambdas call private handlers and
  // read the private `runtime`. A new command needs a row here, and its handler must return a JSON
  // object, since the step that adds "ok" merges objects.
  static constexpr Command kCommands[] = {
      {"step", [](DriverSession& s, const DriverFields& f) { return s.Step(f); }},
      {"until", [](DriverSession& s, const DriverFields& f) { return s.Until(f); }},
      {"tap", [](DriverSession&, const DriverFields& f) { return DriverActions::Tap(f); }},
      {"focus", [](DriverSession&, const DriverFields& f) { return DriverActions::Focus(f); }},
      {"blur", [](DriverSession&, const DriverFields& f) { return DriverActions::Blur(f); }},
      {"type", [](DriverSession&, const DriverFields& f) { return DriverActions::Type(f); }},
      {"key", [](DriverSession&, const DriverFields& f) { return DriverActions::Key(f); }},
      {"toggle", [](DriverSession&, const DriverFields& f) { return DriverActions::Toggle(f); }},
      {"keyboard",
       [](DriverSession&, const DriverFields& f) { return DriverActions::Keyboard(f); }},
      {"scene", [](DriverSession& s, const DriverFields& f) { return s.Scene(f); }},
      {"tree", [](DriverSession& s, const DriverFields& f) { return s.Tree(f); }},
      {"toasts", [](DriverSession& s, const DriverFields& f) { return s.Toasts(f); }},
      {"logs", [](DriverSession& s, const DriverFields& f) { return s.Logs(f); }},
      {"prefs", [](DriverSession& s, const DriverFields& f) { return s.Prefs(f); }},
      {"browser", [](DriverSession& s, const DriverFields& f) { return s.Browser(f); }},
      {"display", [](DriverSession& s, const DriverFields& f) { return s.Display(f); }},
      {"room",
       [](DriverSession& s, const DriverFields& f) { return DriverRoom::Room(s.runtime, f); }},
      {"mic", [](DriverSession&, const DriverFields& f) { return DriverRoom::Mic(f); }},
      {"bubbles",
       [](DriverSession& s, const DriverFields& f) { return DriverChat::Bubbles(s.runtime, f); }},
      {"transcript",
       [](DriverSession&, const DriverFields& f) { return DriverChat::Transcript(f); }},
      {"say",
       [](DriverSession& s, const DriverFields& f) { return DriverChat::Say(s.runtime, f); }},
      {"character", [](DriverSession& s,
                       const DriverFields& f) { return DriverCharacter::Describe(s.runtime, f); }},
      {"audio",
       [](DriverSession& s, const DriverFields& f) { return DriverRoom::Audio(s.runtime, f); }},
      {"video", [](DriverSession&, const DriverFields& f) { return DriverVideo::Video(f); }},
      {"screenshot", [](DriverSession& s, const DriverFields& f) { return s.Screenshot(f); }},
      {"metrics", [](DriverSession& s,
                     const DriverFields& f) { return DriverSessionLog::Metrics(s.runtime, f); }},
      {"replay", [](DriverSession& s,
                    const DriverFields& f) { return DriverSessionLog::Replay(s.runtime, f); }},
      {"quit", [](DriverSession& s, const DriverFields& f) { return s.Quit(f); }},
  };
  const std::string name = command["cmd"].get<std::string>();
  for (const Command& known : kCommands) {
    if (known.name == name) {
      // DriverFields refers to `command` and does not copy it, so `command` has to live until the
      // handler returns.
      const DriverFields fields(command);
      Json answer = known.run(*this, fields);
      // A handler that sets "ok" itself, as Until does on a timeout, keeps its value. For the
      // others "ok" is put in first and the rest follows in order: {"waited": 0.5} becomes {"ok":
      // true, "waited": 0.5}.
      if (!answer.contains("ok")) {
        Json ok{{"ok", true}};
        ok.update(answer);
        answer = std::move(ok);
      }
      return answer;
    }
  }
  throw DriverError("unknown command \"" + name + "\"");
}

// Advances the app without sleeping, so 60 default frames make one second of app time however long
// they take to run. With "frames" 0 nothing runs and the current time is answered.
Json DriverSession::Step(const DriverFields& fields) {
  fields.Allow({"frames", "dt"});
  const int64_t frames = fields.Integer("frames", 1, 0, kMaxFrames);
  const double dt = fields.Number("dt", kFrame, 1e-9, kMaxFrameSeconds);
  for (int64_t i = 0; i < frames; ++i) {
    runtime.StepFrame(platform::Time::SecondsToFrameNanos(dt));
  }
  return Json{{"time", runtime.Loop().GetTime().UnscaledTimeSeconds()}};
}

Json DriverSession::Until(const DriverFields& fields) {
  fields.Allow({"timeout", "scene", "toast", "log", "since", "visible", "text", "equals", "idle"});
  const double timeout = fields.Number("timeout", kDefaultTimeout, 0, kMaxTimeout);
  // Built before the first frame, so a malformed condition is refused while the app still stands
  // where it was.
  const DriverCondition condition = DriverCondition::FromFields(fields, runtime);
  const auto limit = static_cast<int64_t>(timeout * 1e9);
  const int64_t frame = platform::Time::SecondsToFrameNanos(kFrame);
  const auto began = std::chrono::steady_clock::now();
  int64_t waited = 0;
  // The condition is tested before the limit and before any frame: one that already holds answers
  // "waited" 0, and a timeout of 0 is a single test. Whole frames are run, so the wait can pass
  // the limit. With a timeout of 0.02 the second frame still starts at about 0.0167 s, and failure
  // comes at about 0.0333 s.
  while (!condition.Holds()) {
    if (waited >= limit) {
      // Returned and not thrown, because a thrown error could not carry "waited".
      Json answer =
          Failure("the condition did not hold within " + DriverFields::NumberText(timeout) + " s");
      answer["waited"] = Seconds(waited);
      return answer;
    }
    // Virtual time never runs ahead of the wall clock, so that answers from the network (in
    // real time) arrive when they would for a person.
    std::this_thread::sleep_until(began + std::chrono::nanoseconds(waited + frame));
    runtime.StepFrame(frame);
    waited += frame;
  }
  return Json{{"waited", Seconds(waited)}};
}

Json DriverSession::Scene(const DriverFields& fields) {
  fields.Allow({});
  return Json{{"scene", runtime.Loop().Scenes().ActiveScene().Name()},
              {"transitioning", DriverCondition::SceneTransitioning()}};
}

Json DriverSession::Tree(const DriverFields& fields) {
  fields.Allow({"name"});
  platform::Element* root = nullptr;
  if (fields.Has("name")) {
    const std::string name = fields.String("name");
    root = platform::UiInput::Find(name);
    if (root == nullptr) {
      throw DriverError("no element named \"" + name + "\"");
    }
  } else {
    // The newest document is the current screen's.
    const auto& documents = platform::Document::Live();
    if (documents.empty()) {
      throw DriverError("no screen is shown");
    }
    root = &documents.back()->Root();
  }
  return Json{{"tree", DriverTree::Describe(*root)}};
}

// Without a toast component the answer is an empty list, not an error.
Json DriverSession::Toasts(const DriverFields& fields) {
  fields.Allow({});
  Json texts = Json::array();
  if (app::ToastUIToolkit::Instance != nullptr) {
    for (const std::string& text : app::ToastUIToolkit::Instance->AliveTexts()) {
      texts.push_back(text);
    }
  }
  return Json{{"toasts", std::move(texts)}};
}

Json DriverSession::Logs(const DriverFields& fields) {
  fields.Allow({"since"});
  // The lower bound of 0 keeps the cast to unsigned from turning a negative number into a huge
  // one.
  const auto since =
      static_cast<uint64_t>(fields.Integer("since", 0, 0, std::numeric_limits<int64_t>::max()));
  Json lines = Json::array();
  for (const platform::LogRecord& record : runtime.Logs().RecordsSince(since)) {
    lines.push_back(Json{{"seq", record.seq},
                         {"level", std::string(platform::LogLevelName(record.level))},
                         {"text", record.text}});
  }
  return Json{{"logs", std::move(lines)}};
}

// Answers the stored user id and whether a token exists, never the token itself. With "set" it
// stores new values first, so the answer describes the store afterwards.
Json DriverSession::Prefs(const DriverFields& fields) {
  fields.Allow({"set"});
  app::CredentialStore& store = app::AppServices::Current().Credentials();
  if (fields.Has("set")) {
    const DriverFields set(fields.Object("set"));
    set.Allow({"user_id", "access_token"});
    // Integer() would take a missing id as its fallback 0, so absence is refused here.
    if (!set.Has("user_id")) {
      throw DriverError("missing field \"user_id\" in \"set\"");
    }
    // The int range is checked before the cast, so the id cannot be cut. Both values are read
    // before anything is stored; a bad token leaves the old sign-in in place.
    const auto userId = static_cast<int>(set.Integer("user_id", 0, INT_MIN, INT_MAX));
    const std::string token = set.String("access_token");
    // Stored the way a sign-in stores them.
    if (app::ApplicationManager::Instance != nullptr) {
      app::ApplicationManager::Instance->saveUserInfo(userId, token);
    } else {
      store.SetToken(token);
      store.SetUserId(userId);
      store.Save();
    }
  }
  return Json{{"user_id", store.UserId()}, {"has_access_token", !store.Token().empty()}};
}

Json DriverSession::Browser(const DriverFields& fields) {
  fields.Allow({});
  return Json{{"opened", app::AppServices::Current().Os().GetBrowser().Opened()}};
}

Json DriverSession::Display(const DriverFields& fields) {
  fields.Allow({});
  const bool never =
      app::AppServices::Current().Os().Display().GetSleepTimeout() == platform::SleepTimeout::Never;
  return Json{{"sleep", never ? "never" : "system"}, {"renderer", runtime.Screen().RendererName()}};
}

Json DriverSession::Screenshot(const DriverFields& fields) {
  fields.Allow({"path"});
  if (!fields.Has("path")) {
    throw DriverError("missing field \"path\"");
  }
  const std::string path = fields.String("path");
  int width = 0;
  int height = 0;
  std::string error;
  if (!runtime.Screen().Screenshot(path, &width, &height, &error)) {
    throw DriverError("the screenshot cannot be written: " + error);
  }
  return Json{{"width", width}, {"height", height}};
}

// Only sets the flag that Run tests before its next read. The empty object matters: a null answer
// could not be merged with "ok".
Json DriverSession::Quit(const DriverFields& fields) {
  fields.Allow({});
  quit = true;
  return Json::object();
}

// Works on the finished answer text, so failures and log lines pass through it as well as ordinary
// answers.
std::string DriverSession::WithoutSecrets(std::string text) {
  // The same rule as the screen's: credential members masked, and no piece of a token in force.
  return app::SecretMask::Shown(text);
}

}  // namespace shell
