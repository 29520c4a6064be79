#pragma once

#include <chrono>
#include <cstddef>

namespace devserver {

// What connections may take of the server, so that none can stall or flood it.
struct ConnectionLimits {
  // Connections served at once. One more closes the one that has waited longest for its next
  // request, so idle connections never lock real clients out.
  size_t maxConnections = 32;
  // How long a connection may stay quiet before, or between, its requests.
  std::chrono::milliseconds idleTimeout = std::chrono::seconds(5);
  // How long a request may take to arrive whole, from its first byte, and its answer to leave;
  // a slower peer is cut off.
  std::chrono::milliseconds requestTimeout = std::chrono::seconds(10);
  // The largest body, whatever its transfer encoding, counted once inflated when compressed.
  size_t maxBodyBytes = 1 << 20;
};

}  // namespace devserver
