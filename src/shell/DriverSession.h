#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell {

class AppRuntime;
class DriverFields;

// The automation driver: one JSON command per line in, exactly one JSON answer per line out
// ({"ok": true, ...} or {"ok": false, "error": "..."}). The app runs only inside commands that
// advance frames. The protocol is in docs/driver.md.
class DriverSession {
 public:
  using Json = nlohmann::ordered_json;

  // Frames a `step` may advance, and the longest `dt` and `until` timeout, so that a stray
  // number cannot hang the app.
  static constexpr int64_t kMaxFrames = 100'000;
  static constexpr double kMaxFrameSeconds = 10;
  static constexpr double kDefaultTimeout = 10;
  static constexpr double kMaxTimeout = 600;
  // Members in one command line, at every depth: a command has a handful, and each member an
  // ordered object takes is compared with those before it.
  static constexpr size_t kMaxMembers = 1024;

  DriverSession(AppRuntime& runtime, std::istream& in, std::ostream& out);

  // Answers every line until `quit` or the end of input; the exit code: 0, or 1 when the
  // answers can no longer be written.
  int Run();
  // The answer to one line, without its line end.
  std::string Answer(std::string_view line);

 private:
  Json Dispatch(std::string_view line);
  Json Step(const DriverFields& fields);
  Json Until(const DriverFields& fields);
  Json Scene(const DriverFields& fields);
  Json Tree(const DriverFields& fields);
  Json Toasts(const DriverFields& fields);
  Json Logs(const DriverFields& fields);
  Json Prefs(const DriverFields& fields);
  Json Browser(const DriverFields& fields);
  Json Display(const DriverFields& fields);
  Json Screenshot(const DriverFields& fields);
  Json Quit(const DriverFields& fields);
  // The answer text with any stored access token in it replaced.
  static std::string WithoutSecrets(std::string text);

  AppRuntime& runtime;
  std::istream& in;
  std::ostream& out;
  bool quit = false;
};

}  // namespace shell
