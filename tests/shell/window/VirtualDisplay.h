#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/gpu/EglSurfacelessContext.h"

extern char** environ;

namespace shell::testing {

// A private X server (Xvfb) for the length of a test, on a display number it picks itself;
// absent when Xvfb is not installed or does not start.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) {
      return;
    }
    const std::string fd = std::to_string(fds[1]);
    char program[] = "Xvfb";
    std::string displayFd = fd;
    char screenArg[] = "-screen";
    char screen[] = "0";
    char geometry[] = "1024x900x24";
    char noTcp[] = "-nolisten";
    char tcp[] = "tcp";
    char displayFdArg[] = "-displayfd";
    char* argv[] = {program, displayFdArg, displayFd.data(), screenArg, screen, geometry,
                    noTcp,   tcp,          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed != 0) {
      pid = 0;
      close(fds[0]);
      return;
    }
    // Xvfb writes its display number once it accepts clients, then a line end in a write of its
    // own: the pipe stays open until that has come too, or the server dies of the closed pipe.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    close(fds[0]);
    if (!number.empty()) {
      display = ":" + number;
    }
  }
  ~VirtualDisplay() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when there is none.
  const std::string& Name() const { return display; }

 private:
  pid_t pid = 0;
  std::string display;
};

// Holds Mesa's GL driver loaded for the rest of the process (the headless context keeps it):
// a window's context alone unloads it when the window closes, and what the driver keeps for
// the process is then reported as leaked from an unknown module, which no suppression can name.
inline void KeepGlDriverLoaded() {
  platform::gpu::EglSurfacelessContext::Shared(nullptr);
}

}  // namespace shell::testing
