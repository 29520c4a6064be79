/*
 * Reads and writes one non-blocking socket exchange at a time, under deadlines and a byte cap.
 * AwaitRequest waits for the first byte, then BeginRequest must set the read deadline and the cap
 * before the request is read. Reads go through a buffer whose leftover bytes carry over to the
 * next request. The first write starts a deadline that the whole answer shares, and every wait
 * goes through WaitUntil.
 */
#include "devserver/ConnectionStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace devserver {

namespace {

// For an address family other than IPv4 or IPv6, `ip` becomes empty and `port` keeps its value.
void Address(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    port = ntohs(in.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    port = ntohs(in6.sin6_port);
  }
  ip = text;
}

}  // namespace

bool ConnectionStream::AwaitRequest(std::chrono::milliseconds idle) {
  // Buffered bytes are checked first because poll can't see what has already been taken from the
  // socket.
  return !ended && (bufferBegin < bufferEnd || WaitUntil(POLLIN, Clock::now() + idle));
}

void ConnectionStream::BeginRequest(std::chrono::milliseconds requestTimeout, size_t byteCap) {
  timeout = requestTimeout;
  readDeadline = Clock::now() + timeout;
  // Makes the next write start a fresh deadline instead of inheriting the previous answer's.
  answering = false;
  cap = byteCap;
  taken = 0;
}

bool ConnectionStream::is_readable() const {
  return !ended && (bufferBegin < bufferEnd || WaitUntil(POLLIN, readDeadline));
}

bool ConnectionStream::is_writable() const {
  return WaitUntil(POLLOUT, answering ? writeDeadline : Clock::now() + timeout);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (ended) {
    return -1;
  }
  if (bufferBegin == bufferEnd) {
    ssize_t received = -1;
    // Readiness can prove false and a signal can interrupt, so those errors wait again, still
    // against the same deadline: a peer that trickles bytes gains no time.
    while (received < 0) {
      if (!WaitUntil(POLLIN, readDeadline)) {
        ended = true;
        return -1;
      }
      received = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return -1;
      }
    }
    if (received == 0) {
      return 0;
    }
    bufferBegin = 0;
    bufferEnd = static_cast<size_t>(received);
  }
  // `taken` never exceeds `cap`, so the subtraction can't wrap. With a cap of 100 and 90 taken, a
  // read of 50 from 20 buffered bytes returns 10; the next one gets 0 here and ends the stream.
  const size_t n = std::min({size, bufferEnd - bufferBegin, cap - taken});
  if (n == 0) {
    overCap = true;
    ended = true;
    return -1;
  }
  std::memcpy(ptr, buffer.data() + bufferBegin, n);
  bufferBegin += n;
  taken += n;
  return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (!answering) {
    answering = true;
    writeDeadline = Clock::now() + timeout;
  }
  if (!WaitUntil(POLLOUT, writeDeadline)) {
    return -1;
  }
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // could end the process.
  const ssize_t sent = ::send(fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent < 0) {
    // 0 reports that nothing was sent this time, -1 that the connection failed.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
  }
  return sent;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    Address(address, ip, port);
  }
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    Address(address, ip, port);
  }
}

bool ConnectionStream::WaitUntil(short events, Clock::time_point deadline) const {
  for (;;) {
    // Rounding up turns 0.4 ms left into 1, so the wait doesn't end before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      return false;
    }
    pollfd ready{fd, events, 0};
    // The 60-second limit keeps the value within int; a longer wait simply goes round the loop
    // again.
    const int result = ::poll(&ready, 1, static_cast<int>(std::min<int64_t>(left.count(), 60'000)));
    // An error or hang-up also counts as ready; the recv or send that follows reports it.
    if (result > 0) {
      return true;
    }
    if (result < 0 && errno != EINTR) {
      return false;
    }
  }
}

}  // namespace devserver
