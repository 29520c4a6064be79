#include "platform/rtc/WsConnection.h"

#include <openssl/ssl.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

#include "platform/rtc/RoomWire.h"
#include "platform/rtc/VideoWire.h"
#include "platform/rtc/WsUrl.h"

namespace platform::rtc {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

constexpr auto kConnectTimeout = std::chrono::seconds(10);
// Once open, a close takes at most kCloseTimeout, and the connection is pinged after half of
// kIdleTimeout without a frame and ends after all of it. A service that breaks the protocol and
// leaves its end open is let go by the idle timer (the failed read leaves the close to it), so
// the rooms are lost within a couple of seconds, not held open.
constexpr auto kCloseTimeout = std::chrono::seconds(2);
constexpr auto kIdleTimeout = std::chrono::seconds(4);

}  // namespace

// The connection's state, kept alive by the handlers in flight; the I/O context that runs them
// lives outside it (in Core), so destroying the context after its thread has stopped destroys
// the handlers and with them the last references.
struct WsConnection::Impl : std::enable_shared_from_this<Impl> {
  Impl(asio::io_context& context, Handlers h, std::string ca)
      : handlers(std::move(h)),
        caBundle(std::move(ca)),
        io(context),
        resolver(io),
        tls(asio::ssl::context::tls_client) {}

  void Connect(const std::string& text) {
    asio::post(io, [self = shared_from_this(), text] { self->BeginConnect(text); });
  }

  // True means queued, not delivered: if the connection closes before the posted task runs,
  // WriteNext drops the message.
  bool Send(bool binary, std::string bytes) {
    if (!open) {
      return false;
    }
    asio::post(io, [self = shared_from_this(), binary, bytes = std::move(bytes)]() mutable {
      self->queue.emplace_back(binary, std::move(bytes));
      // A size of 1 means that no write is running, so one is started here. With more entries the
      // running write's handler goes on to the next, which keeps the order and never has two
      // writes at once, as Beast requires.
      if (self->queue.size() == 1) {
        self->WriteNext();
      }
    });
    return true;
  }

  // Everything below runs on the I/O thread.

  void BeginConnect(const std::string& text) {
    std::string why;
    const auto url = WsUrl::Parse(text, &why);
    if (!url) {
      Fail(why);
      return;
    }
    target = *url;
    if (url->secure) {
      // The context is set up fully before the stream is made from it, because an OpenSSL session
      // takes over its context's verification settings when it is created.
      tls.set_verify_mode(asio::ssl::verify_peer);
      boost::system::error_code ec;
      if (caBundle.empty()) {
        tls.set_default_verify_paths(ec);
      } else {
        tls.load_verify_file(caBundle, ec);
      }
      if (ec) {
        Fail("cannot load the certificate authorities: " + ec.message());
        return;
      }
      // A valid chain is not enough: the certificate must also be issued for this host name.
      tls.set_verify_callback(asio::ssl::host_name_verification(url->host));
      stream.emplace<SecureStream>(io, tls);
    } else {
      stream.emplace<PlainStream>(io);
    }
    resolver.async_resolve(
        url->host, url->port,
        [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
          if (ec) {
            self->Fail("cannot resolve the room service: " + ec.message());
            return;
          }
          self->OnResolved(results);
        });
  }

  template <class F>
  void WithStream(F&& f) {
    // Before BeginConnect has chosen a stream the variant holds monostate and the call does
    // nothing, so closing is harmless at that stage.
    if (auto* plain = std::get_if<PlainStream>(&stream)) {
      f(*plain);
    } else if (auto* secure = std::get_if<SecureStream>(&stream)) {
      f(*secure);
    }
  }

  void OnResolved(const tcp::resolver::results_type& results) {
    WithStream([&](auto& ws) {
      auto& lowest = beast::get_lowest_layer(ws);
      lowest.expires_after(kConnectTimeout);
      lowest.async_connect(results,
                           [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
                             if (ec) {
                               self->Fail("cannot reach the room service: " + ec.message());
                               return;
                             }
                             self->OnConnected();
                           });
    });
  }

  void OnConnected() {
    // Control messages are small writes: without this the second of two in a row waits for the
    // peer's delayed acknowledgement of the first (tens of milliseconds).
    WithStream([](auto& ws) {
      beast::error_code ignored;
      beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
    });
    if (auto* secure = std::get_if<SecureStream>(&stream)) {
      if (!SSL_set_tlsext_host_name(secure->next_layer().native_handle(), target.host.c_str())) {
        Fail("cannot name the room service's host for TLS");
        return;
      }
      secure->next_layer().async_handshake(
          asio::ssl::stream_base::client, [self = shared_from_this()](beast::error_code ec) {
            if (ec) {
              self->Fail("TLS with the room service failed: " + ec.message());
              return;
            }
            self->Handshake();
          });
      return;
    }
    Handshake();
  }

  void Handshake() {
    WithStream([&](auto& ws) {
      beast::get_lowest_layer(ws).expires_never();
      ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
      // A video frame is the largest there is; a larger one is not from a room service.
      ws.read_message_max(VideoWire::kMaxFrameBytes);
      ws.async_handshake(target.host, target.target,
                         [self = shared_from_this()](beast::error_code ec) {
                           if (ec) {
                             self->Fail("the room service refused the connection: " + ec.message());
                             return;
                           }
                           self->BoundClose();
                           self->open = true;
                           if (self->handlers.onOpen && !self->closing) {
                             // Nothing was queued before: sends were refused until now.
                             for (std::string& text : self->handlers.onOpen()) {
                               self->queue.emplace_back(false, std::move(text));
                             }
                             if (!self->queue.empty()) {
                               self->WriteNext();
                             }
                           }
                           self->ReadNext();
                         });
    });
  }

  void BoundClose() {
    WithStream([](auto& ws) {
      websocket::stream_base::timeout limits =
          websocket::stream_base::timeout::suggested(beast::role_type::client);
      // Past the opening handshake this bounds the closing one.
      limits.handshake_timeout = kCloseTimeout;
      limits.idle_timeout = kIdleTimeout;
      limits.keep_alive_pings = true;
      ws.set_option(limits);
    });
  }

  void ReadNext() {
    WithStream([&](auto& ws) {
      ws.async_read(buffer, [self = shared_from_this(), &ws](beast::error_code ec, size_t) {
        if (ec) {
          self->Fail(ec == websocket::error::closed
                         ? "the room service closed the connection"
                         : "the room connection was lost: " + ec.message());
          return;
        }
        std::string data = beast::buffers_to_string(self->buffer.data());
        self->buffer.consume(self->buffer.size());
        if (data.size() > RoomWire::kMaxFrameBytes &&
            (ws.got_text() || !VideoWire::IsVideo(data))) {
          self->Fail("a frame larger than " + std::to_string(RoomWire::kMaxFrameBytes) +
                     " bytes that is not video");
          return;
        }
        if (!self->closing) {
          if (ws.got_text()) {
            if (self->handlers.onText) {
              self->handlers.onText(std::move(data));
            }
          } else if (self->handlers.onBinary) {
            self->handlers.onBinary(std::move(data));
          }
        }
        self->ReadNext();
      });
    });
  }

  void WriteNext() {
    // Once the connection is closed, what still waits is discarded.
    if (queue.empty() || !open) {
      queue.clear();
      return;
    }
    WithStream([&](auto& ws) {
      // The text or binary mode belongs to the stream, not to the write call, so it is set anew
      // for each message.
      ws.binary(queue.front().first);
      ws.async_write(asio::buffer(queue.front().second),
                     [self = shared_from_this()](beast::error_code ec, size_t) {
                       if (ec) {
                         self->Fail("cannot write to the room service: " + ec.message());
                         return;
                       }
                       // The entry is removed here and not when the write starts, because
                       // asio::buffer just points at its bytes. Fail or Shutdown may have emptied
                       // the queue in the meantime.
                       if (!self->queue.empty()) {
                         self->queue.pop_front();
                       }
                       self->WriteNext();
                     });
    });
  }

  void Fail(const std::string& why) {
    // A lost connection can fail the pending read and a pending write, and both end up here. The
    // first call reports its reason; the second finds failed set and stays silent. After Close
    // even the first is silent.
    const bool wasOpenOrOpening = !failed;
    failed = true;
    open = false;
    queue.clear();
    CloseSocket();
    if (wasOpenOrOpening && !closing && handlers.onClosed) {
      handlers.onClosed(why);
    }
  }

  // Ends the TCP connection directly, without a WebSocket closing handshake. Errors are ignored
  // because the socket may be closed already or never have been connected.
  void CloseSocket() {
    WithStream([](auto& ws) {
      beast::error_code ignored;
      beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
      beast::get_lowest_layer(ws).socket().close(ignored);
    });
  }

  void Shutdown() {
    open = false;
    failed = true;
    resolver.cancel();
    CloseSocket();
    queue.clear();
  }

  Handlers handlers;
  std::string caBundle;
  // Owned by Core, which has to outlive the use of this reference.
  asio::io_context& io;
  tcp::resolver resolver;
  asio::ssl::context tls;
  std::variant<std::monostate, PlainStream, SecureStream> stream;
  // Kept for the later steps, which need the host for TLS and the host and path for the WebSocket
  // handshake.
  WsUrl target;
  beast::flat_buffer buffer;
  // Messages waiting to be written, oldest first: true for binary, then the bytes. Used on the I/O
  // thread alone.
  std::deque<std::pair<bool, std::string>> queue;
  // Atomic, as is closing, because Send, Close and IsOpen use them on the caller's thread.
  std::atomic<bool> open{false};
  std::atomic<bool> closing{false};
  // Nothing clears it, so onClosed is called at most once in the life of the object.
  bool failed = false;
};

struct WsConnection::Core {
  asio::io_context io;
  // Keeps run() from returning while there is nothing to do, such as before the first Connect.
  asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
  std::shared_ptr<Impl> impl;
  std::thread thread;

  ~Core() {
    if (impl) {
      impl->closing = true;
      asio::post(io, [state = impl] { state->Shutdown(); });
    }
    guard.reset();
    // Handlers may still wait on timers; they are dropped with the context below.
    io.stop();
    if (thread.joinable()) {
      thread.join();
    }
    impl.reset();
  }
};

WsConnection::WsConnection(Handlers handlers, std::string caBundlePath)
    : core(std::make_unique<Core>()) {
  // A timer makes the context's reactor (epoll, its interrupter, a timer descriptor) here, on the
  // caller's thread: without the file descriptors for it this throws where the caller can catch
  // it, not on the I/O thread.
  { asio::steady_timer reactor(core->io); }
  core->impl = std::make_shared<Impl>(core->io, std::move(handlers), std::move(caBundlePath));
  core->thread = std::thread([io = &core->io, state = core->impl.get()] {
    // A resource error thrown inside a handler (no file descriptor left for the resolver, say)
    // ends the connection, not the process.
    for (;;) {
      try {
        io->run();
        return;
      } catch (const std::exception& e) {
        state->Fail(std::string("the room connection failed: ") + e.what());
      }
    }
  });
  impl = core->impl;
}

WsConnection::~WsConnection() {
  impl.reset();
  core.reset();
}

void WsConnection::Connect(const std::string& url) {
  impl->Connect(url);
}

bool WsConnection::SendText(std::string text) {
  return impl->Send(false, std::move(text));
}

bool WsConnection::SendBinary(std::string bytes) {
  return impl->Send(true, std::move(bytes));
}

void WsConnection::Close() {
  impl->closing = true;
  // Cleared at once, so sends are refused from here on, while the socket is closed on the I/O
  // thread because Asio sockets are not thread-safe.
  impl->open = false;
  asio::post(impl->io, [self = impl] {
    self->failed = true;
    self->CloseSocket();
  });
}

bool WsConnection::IsOpen() const {
  return impl->open;
}

}  // namespace platform::rtc
