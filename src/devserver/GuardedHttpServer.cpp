#include "devserver/GuardedHttpServer.h"

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devserver/ConnectionStream.h"

namespace devserver {

namespace {

// What a request may bring besides its body: the request line, the headers, chunk framing.
constexpr size_t kHeadBytes = 64 << 10;

// The connection this thread is serving: the library calls the handlers on the thread that
// reads the request.
thread_local ConnectionStream* current = nullptr;

// A request with neither a length nor chunks has no body; the library would read one until
// the client closes, holding the answer back until the request time-out.
void WithoutBodyUnlessFramed(httplib::Request& in) {
  const bool chunked =
      ::strcasecmp(in.get_header_value("Transfer-Encoding").c_str(), "chunked") == 0;
  if (!chunked && !in.has_header("Content-Length")) {
    in.set_header("Content-Length", "0");
  }
}

}  // namespace

GuardedHttpServer::GuardedHttpServer(const ConnectionLimits& limits)
    : limits(limits), gate(limits.maxConnections) {
  // One thread more than the cap, so a newcomer always finds one to make room from.
  const size_t threads = limits.maxConnections + 1;
  new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Refuses a declared length over the cap before reading it.
  set_payload_max_length(limits.maxBodyBytes);
  const auto idleSeconds = std::chrono::ceil<std::chrono::seconds>(limits.idleTimeout);
  set_keep_alive_timeout(static_cast<time_t>(idleSeconds.count()));

  set_error_handler(HandlerWithResponse([this](const httplib::Request& in, httplib::Response& out) {
    // Handlers' own refusals come with their body.
    if (!out.body.empty()) {
      return HandlerResponse::Unhandled;
    }
    if (current && current->OverCap()) {
      out.status = 413;
    }
    if (current && current->Ended()) {
      out.set_header("Connection", "close");
    }
    if (refusals) {
      refusals(in, out);
    }
    return HandlerResponse::Handled;
  }));
}

int GuardedHttpServer::Bind(const std::string& host, int port) {
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    return -1;
  }
  // The library listens with a queue of five; a client opening a few connections at once would
  // see the rest dropped and retried a second later.
  ::listen(svr_sock_, SOMAXCONN);
  return bound;
}

void GuardedHttpServer::HandleEverything(BodyHandler handler) {
  auto withoutBody = [this, handler](const httplib::Request& in, httplib::Response& out) {
    if (current) {
      gate.Answering(current->socket());
    }
    handler(in, in.body, out);
  };
  // The body is taken piece by piece as it is decoded (from chunks, and inflated when
  // compressed), so the read stops at the first byte past the cap.
  auto withBody = [this, handler](const httplib::Request& in, httplib::Response& out,
                                  const httplib::ContentReader& reader) {
    std::string body;
    bool tooLarge = false;
    const bool whole = reader([&](const char* data, size_t size) {
      tooLarge = size > limits.maxBodyBytes - body.size();
      if (!tooLarge) {
        body.append(data, size);
      }
      return !tooLarge;
    });
    if (!whole) {
      // The rest of the body is still on the wire: nothing more is read from this connection.
      if (current) {
        current->EndAfterAnswer();
      }
      if (tooLarge || (current && current->OverCap())) {
        out.status = 413;
      } else if (out.status < 400) {
        out.status = 400;
      }
      return;
    }
    if (current) {
      gate.Answering(current->socket());
    }
    handler(in, body, out);
  };
  // Unlike ".", this also matches the control characters a decoded path may hold.
  const std::string everything = "[\\s\\S]*";
  Get(everything, withoutBody);
  Options(everything, withoutBody);
  Post(everything, withBody);
  Put(everything, withBody);
  Patch(everything, withBody);
  Delete(everything, withBody);
}

void GuardedHttpServer::HandleRefusals(Handler handler) {
  refusals = std::move(handler);
}

void GuardedHttpServer::Shutdown() {
  gate.Close();
  stop();
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  bool served = false;
  if (gate.Enter(sock)) {
    ConnectionStream stream(sock);
    current = &stream;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
      gate.Waiting(sock);
      if (!stream.AwaitRequest(limits.idleTimeout)) {
        break;
      }
      stream.BeginRequest(limits.requestTimeout, limits.maxBodyBytes + kHeadBytes);
      bool clientCloses = false;
      served = process_request(stream, left == 1, clientCloses, WithoutBodyUnlessFramed);
      if (!served || clientCloses || stream.Ended()) {
        break;
      }
    }
    current = nullptr;
    gate.Leave(sock);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace devserver
