#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

namespace devserver {

// The open connections, so that at most `capacity` of them hold the server's threads: when one
// more arrives, the one that has waited longest for its next request is shut down to make room.
// A connection being answered is never picked. Sockets are only shut down here, never closed:
// their owner closes them after Leave, so a number cannot be reused while the gate holds it.
class ConnectionGate {
 public:
  explicit ConnectionGate(size_t capacity) : capacity(capacity) {}

  // False once closed: the caller closes the socket at once.
  bool Enter(int socket);
  void Leave(int socket);
  // The connection waits for its next request, or is reading it.
  void Waiting(int socket);
  // Its request has arrived whole and is being answered.
  void Answering(int socket);
  // Shuts every connection down, and those that come later at once.
  void Close();

 private:
  struct Entry {
    int socket = -1;
    bool waiting = true;
    bool shutDown = false;
    std::chrono::steady_clock::time_point since;
  };
  Entry* Find(int socket);
  void MakeRoom();

  const size_t capacity;
  std::mutex mutex;
  std::vector<Entry> entries;
  bool closed = false;
};

}  // namespace devserver
