#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

// A bare TCP listener on 127.0.0.1 for what a full server cannot do: answer with a hand-written
// status line, or accept and never answer. It counts connections, received bytes and
// connections the client closed.
class RawServer {
 public:
  // With an empty reply it never answers.
  explicit RawServer(std::string reply = "");
  ~RawServer();

  int Port() const { return port; }
  std::string Url(const std::string& path) const;
  int Accepted() const { return accepted; }
  size_t BytesReceived() const { return received; }
  // True once the client has closed a connection, within `limit`.
  bool WaitForClientClose(std::chrono::milliseconds limit) const;

 private:
  void Run();

  std::string reply;
  int listener = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  int port = 0;
  std::atomic<int> accepted{0};
  std::atomic<size_t> received{0};
  std::atomic<int> clientClosed{0};
  std::thread thread;
};
