#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

// A session bus of our own with a secret service on it, in a temporary home, so the tests
// never touch the user's keyring. The process's environment points at it while it lives.
class PrivateKeyring {
 public:
  PrivateKeyring();
  ~PrivateKeyring();

  bool Ready() const { return ready; }
  const std::string& Problem() const { return problem; }
  // Freezes and thaws the secret service, to play one that stops answering.
  void Pause();
  void Resume();

 private:
  bool StartBus();
  bool StartKeyring();

  std::filesystem::path home;
  pid_t bus = -1;
  pid_t keyring = -1;
  bool ready = false;
  std::string problem;
};
