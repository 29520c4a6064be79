#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace shell {

class AppRuntime;

// A short scripted walk through the app, headless, printed as it goes: boot, sign in with a
// code from the local backend (and an invitation code for a new phone), complete the profile,
// reach the main screen.
class HeadlessWalk {
 public:
  HeadlessWalk(AppRuntime& runtime, std::ostream& out);
  int Run();

 private:
  // Steps 1/60 s frames until `done` holds, at most `seconds` of virtual time; waits for the
  // network in real time when requests are in flight.
  bool StepUntil(const std::function<bool()>& done, double seconds);
  bool Settled(const std::string& scene) const;
  bool Tap(const std::string& name);
  bool Type(const std::string& name, const std::string& text);
  bool SignIn();
  bool CompleteProfile();
  void Say(const std::string& line);

  AppRuntime& runtime;
  std::ostream& out;
};

}  // namespace shell
