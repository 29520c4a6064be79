/*
 * Starts the opener as a child process without waiting and keeps its pid. Ended children are
 * collected at the next Launch and on destruction, so that they do not linger as zombies.
 */
#include "shell/window/SpawnBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "platform/log/Log.h"

extern char** environ;

namespace shell {

void SpawnBrowser::Launch(const std::string& url) {
  Reap();
  char program[] = "xdg-open";
  std::string address = url;
  char* argv[] = {program, address.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (failed != 0) {
    platform::Log::Warning("the browser cannot be started: {0}", std::strerror(failed));
    return;
  }
  started.push_back(pid);
}

SpawnBrowser::~SpawnBrowser() {
  Reap();
}

void SpawnBrowser::Reap() {
  // waitpid gives 0 only while the child still runs; its pid or an error both drop the entry.
  std::erase_if(started, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace shell
