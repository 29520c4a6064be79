#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/os/Browser.h"

namespace shell {

// Opens the addresses the browser service lets through (well-formed https only) with the
// desktop's opener (xdg-open), started directly with the address as its one argument.
class SpawnBrowser : public platform::Browser {
 public:
  ~SpawnBrowser() override;

 protected:
  void Launch(const std::string& url) override;

 private:
  // Collects the openers that have ended (they are not waited for).
  void Reap();

  std::vector<pid_t> started;
};

}  // namespace shell
