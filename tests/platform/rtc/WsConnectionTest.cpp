#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio.hpp>
#include <string>

#include "platform/rtc/WsConnection.h"

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// The descriptor of this process's socket bound to `local`, or -1.
int SocketBoundTo(const sockaddr_in& local) {
  for (int fd = 0; fd < 65536; ++fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        address.sin_family == AF_INET && address.sin_port == local.sin_port &&
        address.sin_addr.s_addr == local.sin_addr.s_addr) {
      return fd;
    }
  }
  return -1;
}
}  // namespace

// Room control messages are small writes in quick succession; Nagle's algorithm would hold each
// one after the first until the service acknowledges it.
TEST(WsConnectionTest, TheClientSocketSendsSmallWritesAtOnce) {
  asio::io_context io;
  tcp::acceptor listener(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  platform::rtc::WsConnection connection({});
  connection.Connect("ws://127.0.0.1:" + std::to_string(listener.local_endpoint().port()) + "/");

  tcp::socket accepted(io);
  listener.accept(accepted);
  const timeval limit{5, 0};
  ::setsockopt(accepted.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  // The opening handshake's first bytes: the connection is past its connect step.
  char first = 0;
  ASSERT_EQ(::recv(accepted.native_handle(), &first, 1, 0), 1);

  const tcp::endpoint client = accepted.remote_endpoint();
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(client.port());
  local.sin_addr.s_addr = htonl(client.address().to_v4().to_uint());
  const int fd = SocketBoundTo(local);
  ASSERT_GE(fd, 0) << "the client's socket is in this process";
  int noDelay = 0;
  socklen_t length = sizeof noDelay;
  ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
  EXPECT_NE(noDelay, 0);
}
