#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "devserver/ApiReply.h"
#include "devserver/ApiRequest.h"
#include "devserver/ConnectionLimits.h"
#include "devserver/ServerLog.h"

namespace devserver {

class GuardedHttpServer;

// The HTTP side: listens on loopback with its own threads and hands every request, whatever
// its method and path, to one dispatch function. Only it and the guarded server it runs (with
// that server's connection stream) know the HTTP library.
class HttpFrontend {
 public:
  using Dispatch = std::function<ApiReply(ApiRequest&)>;

  HttpFrontend(Dispatch dispatch, const ConnectionLimits& limits, ServerLog& log);
  ~HttpFrontend();
  HttpFrontend(const HttpFrontend&) = delete;
  HttpFrontend& operator=(const HttpFrontend&) = delete;

  // Port 0 picks a free one. Returns once the server accepts connections; false when the port
  // cannot be bound. Not thread-safe by itself: DevServer serialises Start and Stop.
  bool Start(const std::string& host, int port);
  void Stop();
  int Port() const { return boundPort; }

 private:
  Dispatch dispatch;
  const ConnectionLimits limits;
  ServerLog& log;
  std::unique_ptr<GuardedHttpServer> server;
  std::thread listener;
  int boundPort = 0;
};

}  // namespace devserver
