#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtc/RoomWire.h"
#include "platform/rtc/WsConnection.h"

// Peers and services that do what no well-behaved one does, for the limits of the room library:
// none of them checks anything itself.
namespace raw_peers {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

template <class Done>
bool WaitFor(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline std::string JoinFrame(const std::string& room, const std::string& user,
                             const std::string& token) {
  return platform::rtc::RoomWire::Compact(
      {{"type", "join"}, {"room_id", room}, {"user_id", user}, {"token", token}});
}

// A client of the room service over the library's own connection, sending raw frames.
class RawClient {
 public:
  explicit RawClient(const std::string& url)
      : connection({[this] {
                      opened = true;
                      return std::vector<std::string>();
                    },
                    [this](std::string text) {
                      std::lock_guard lock(mutex);
                      texts.push_back(std::move(text));
                    },
                    {},
                    [this](const std::string&) { closed = true; }}) {
    connection.Connect(url);
  }

  bool WaitOpen() {
    return WaitFor([&] { return opened.load(); });
  }
  bool WaitClosed() {
    return WaitFor([&] { return closed.load(); });
  }
  bool WaitText(const std::string& fragment) {
    return WaitFor([&] {
      std::lock_guard lock(mutex);
      for (const auto& text : texts) {
        if (text.find(fragment) != std::string::npos) {
          return true;
        }
      }
      return false;
    });
  }

  platform::rtc::WsConnection connection;

 private:
  std::atomic<bool> opened{false};
  std::atomic<bool> closed{false};
  std::mutex mutex;
  std::vector<std::string> texts;
};

// A blocking WebSocket client from a chosen address of this machine, which can leave a frame
// unfinished.
class SyncPeer {
 public:
  SyncPeer(uint16_t port, const std::string& from = "127.0.0.1") : ws(io) {
    tcp::socket& socket = ws.next_layer();
    socket.open(tcp::v4());
    socket.bind(tcp::endpoint(asio::ip::make_address(from), 0));
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    // Reads give up after a while rather than hang a test.
    const timeval limit{5, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // A connection the service refuses at once fails here; ClosedWithin tells.
    beast::error_code ignored;
    ws.handshake("127.0.0.1", "/", ignored);
  }

  bool SendText(const std::string& text) {
    beast::error_code ec;
    ws.text(true);
    ws.write(asio::buffer(text), ec);
    return !ec;
  }
  bool SendBinary(const std::string& bytes) {
    beast::error_code ec;
    ws.binary(true);
    ws.write(asio::buffer(bytes), ec);
    return !ec;
  }
  // The first `bytes` of a binary frame that never ends.
  bool SendUnfinished(size_t bytes) {
    beast::error_code ec;
    ws.binary(true);
    const std::string part(bytes, '\x01');
    ws.write_some(false, asio::buffer(part), ec);
    return !ec;
  }
  std::string ReadText() {
    beast::flat_buffer buffer;
    beast::error_code ec;
    ws.read(buffer, ec);
    return ec ? std::string() : beast::buffers_to_string(buffer.data());
  }
  // Whether the service ends the connection within `limit`; what it sends meanwhile is read and
  // dropped (the stream is not used afterwards).
  bool ClosedWithin(std::chrono::milliseconds limit) {
    const int fd = ws.next_layer().native_handle();
    const auto end = std::chrono::steady_clock::now() + limit;
    char sink[4096];
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd wanted{fd, POLLIN, 0};
      if (::poll(&wanted, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) {
        return false;
      }
      const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        return true;
      }
    }
  }

 private:
  asio::io_context io;
  websocket::stream<tcp::socket> ws;
};

// A room service of its own making on loopback for the app's engine: it takes one connection,
// answers its first join with "joined", then runs `script` on that connection and holds it open
// (TCP and all) until it goes. Going, it shuts its connection down, so that a script or a read
// that waits on it ends.
class HostileService {
 public:
  using Script = std::function<void(websocket::stream<tcp::socket>& ws, const std::string& room)>;

  explicit HostileService(Script script)
      : acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    thread = std::thread([this, run = std::move(script)] {
      beast::error_code ec;
      tcp::socket socket(io);
      acceptor.accept(socket, ec);
      if (ec) {
        return;
      }
      websocket::stream<tcp::socket> ws(std::move(socket));
      {
        std::lock_guard lock(mutex);
        if (stopping) {
          return;
        }
        connection = ws.next_layer().native_handle();
      }
      ws.accept(ec);
      beast::flat_buffer buffer;
      if (!ec) {
        ws.read(buffer, ec);
      }
      if (!ec) {
        const auto join =
            platform::rtc::RoomWire::ReadControl(beast::buffers_to_string(buffer.data()));
        const std::string room = join ? platform::rtc::RoomWire::Text(*join, "room_id") : "";
        ws.text(true);
        ws.write(
            asio::buffer(platform::rtc::RoomWire::Compact({{"type", "joined"}, {"room_id", room}})),
            ec);
        run(ws, room);
      }
      std::unique_lock lock(mutex);
      stopped.wait(lock, [&] { return stopping; });
      connection = -1;
    });
  }
  ~HostileService() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      if (connection >= 0) {
        ::shutdown(connection, SHUT_RDWR);
      }
    }
    stopped.notify_all();
    ::shutdown(acceptor.native_handle(), SHUT_RDWR);
    thread.join();
  }

  std::string Url() const {
    return "ws://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port());
  }

 private:
  asio::io_context io;
  tcp::acceptor acceptor;
  std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  // The accepted connection's descriptor while the script may use it.
  int connection = -1;
  std::thread thread;
};

}  // namespace raw_peers
