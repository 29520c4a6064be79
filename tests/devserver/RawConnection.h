#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace devserver::testing {

// A bare TCP connection to the server, for what no well-behaved client does: connecting and
// sending nothing, or sending a request a byte at a time.
class RawConnection {
 public:
  explicit RawConnection(int port) : socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(socket);
      socket = -1;
    }
  }
  ~RawConnection() {
    if (socket >= 0) {
      ::close(socket);
    }
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool IsOpen() const { return socket >= 0 && !closedByServer; }

  // False once the server has closed or reset the connection.
  bool Send(std::string_view bytes) {
    if (!IsOpen()) {
      return false;
    }
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent != static_cast<ssize_t>(bytes.size())) {
      closedByServer = true;
    }
    return !closedByServer;
  }

  // Reads what the server sends for up to `timeout`; true when it closed the connection by then.
  bool ClosedWithin(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (IsOpen()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{socket, POLLIN, 0};
      if (left.count() < 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        return false;
      }
      char buffer[4096];
      const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closedByServer = true;
      } else {
        received.append(buffer, static_cast<size_t>(n));
      }
    }
    return true;
  }

  // Everything the server has sent so far.
  const std::string& Received() const { return received; }

 private:
  int socket;
  bool closedByServer = false;
  std::string received;
};

}  // namespace devserver::testing
