/*
 * Starts a D-Bus daemon and a secret service as child processes in a temporary home and points
 * this process's environment at them. The constructor works in a fixed order: directories,
 * environment, bus, then keyring, because each child inherits the environment as it stands when
 * spawned and the keyring needs the bus address. A failed step leaves its reason in problem and
 * ready false. The destructor stops the children in reverse order and then deletes the home.
 */
#include "PrivateKeyring.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/storage/LibsecretSecretStore.h"

extern char** environ;

namespace {

// Starts `argv` with its standard input and output on pipes; returns the pid or -1.
pid_t Spawn(std::vector<const char*> argv, int* input, int* output) {
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads from in[0] and writes to out[1]. It closes its copies of the other two ends,
  // above all in[1]: while it held that write end itself, its standard input would never reach end
  // of file.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // The daemons' chatter about a sandbox without fd limits or a desktop is not test output.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // posix_spawnp finds the end of the argument list by a null pointer.
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()),
                   environ) != 0) {
    pid = -1;
  }
  // The parent gives up the child's ends next; while it held out[1], reading the output would not
  // end when the child exits.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  *input = in[1];
  *output = out[0];
  // After a failed spawn both descriptors are still handed over, so callers close them in that
  // case too.
  return pid;
}

void Stop(pid_t pid) {
  // Skips -1, the value of a child that did not start; kill would take it as every process it may
  // signal. SIGCONT goes first because a frozen child does not act on SIGTERM until it continues,
  // and waitpid returns once the child is gone.
  if (pid > 0) {
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
}

}  // namespace

PrivateKeyring::PrivateKeyring() {
  std::string pattern = (std::filesystem::temp_directory_path() / "keyring-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so it needs the string's writable buffer.
  home = ::mkdtemp(pattern.data());
  std::filesystem::create_directories(home / "data");
  std::filesystem::create_directories(home / "runtime");
  ::chmod((home / "runtime").c_str(), 0700);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
  ::unsetenv("DISPLAY");
  // The keyring is not tried when the bus failed.
  ready = StartBus() && StartKeyring();
}

PrivateKeyring::~PrivateKeyring() {
  Stop(keyring);
  Stop(bus);
  std::filesystem::remove_all(home);
}

bool PrivateKeyring::StartBus() {
  // A bus without the system's service files: nothing may be started behind our back.
  const std::string config = (home / "bus.conf").string();
  std::ofstream(config)
      << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=)"
      << home.string() << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
  const std::string configOption = "--config-file=" + config;
  int input = -1;
  int output = -1;
  // With --nofork the daemon keeps the spawned pid, so Stop reaches it. The 1 in --print-address
  // is the descriptor to print to, here the output pipe.
  bus = Spawn({"dbus-daemon", configOption.c_str(), "--nofork", "--print-address=1"}, &input,
              &output);
  ::close(input);
  if (bus < 0) {
    ::close(output);
    problem = "dbus-daemon cannot be started";
    return false;
  }
  std::string address;
  char c = 0;
  // Reads single bytes up to the line break; end of file or an error also ends the loop, and if
  // nothing came before it the address stays empty.
  while (::read(output, &c, 1) == 1 && c != '\n') {
    address += c;
  }
  ::close(output);
  if (address.empty()) {
    problem = "dbus-daemon printed no address";
    return false;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  return true;
}

bool PrivateKeyring::StartKeyring() {
  int input = -1;
  int output = -1;
  // --unlock reads the new login keyring's password from standard input and makes that keyring
  // the default collection.
  keyring = Spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                  &input, &output);
  if (keyring < 0) {
    ::close(input);
    ::close(output);
    problem = "gnome-keyring-daemon cannot be started";
    return false;
  }
  (void)!::write(input, "test", 4);
  ::close(input);
  ::close(output);
  // A successful spawn does not mean the service is on the bus yet, so it is probed until it
  // answers or ten seconds pass.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (platform::LibsecretSecretStore::ServiceAvailable(std::chrono::milliseconds(500))) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  problem = "the secret service did not appear on the private bus";
  return false;
}

void PrivateKeyring::Pause() {
  ::kill(keyring, SIGSTOP);
}

void PrivateKeyring::Resume() {
  ::kill(keyring, SIGCONT);
}
