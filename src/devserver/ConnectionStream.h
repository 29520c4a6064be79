#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

namespace devserver {

// One connection as the HTTP library reads and writes it, with what the library's own stream
// lacks: a deadline for a whole request to come in and its answer to go out (the library only
// times single reads, so a byte now and then held it for ever), and a cap on all the bytes a
// request may bring (line, headers, framing, body), which bounds what the library buffers.
// Once a limit is passed nothing more is read.
class ConnectionStream : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ConnectionStream(int socket) : fd(socket) {}

  // Waits up to `idle` for the next request to begin; false when it did not.
  bool AwaitRequest(std::chrono::milliseconds idle);
  // The next request must arrive whole within `timeout` and bring at most `byteCap` bytes; its
  // answer then gets `timeout` again to go out.
  void BeginRequest(std::chrono::milliseconds timeout, size_t byteCap);
  // The request brought more than its cap.
  bool OverCap() const { return overCap; }
  // No further request is read on this connection.
  void EndAfterAnswer() { ended = true; }
  bool Ended() const { return ended; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  int socket() const override { return fd; }

 private:
  // Polls for `events` until `deadline`; false when it passed first.
  bool WaitUntil(short events, Clock::time_point deadline) const;

  const int fd;
  std::chrono::milliseconds timeout{0};
  Clock::time_point readDeadline;
  Clock::time_point writeDeadline;
  bool answering = false;
  size_t cap = 0;
  size_t taken = 0;
  bool overCap = false;
  bool ended = false;
  std::array<char, 4096> buffer{};
  size_t bufferBegin = 0;
  size_t bufferEnd = 0;
};

}  // namespace devserver
