#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "devserver/ApiReply.h"
#include "devserver/ApiRequest.h"
#include "devserver/ServerLog.h"

namespace httplib {
class Server;
}

namespace devserver {

// The HTTP side: listens on loopback with its own threads and hands every request, whatever
// its method and path, to one dispatch function. The only file that knows the HTTP library.
class HttpFrontend {
 public:
  using Dispatch = std::function<ApiReply(ApiRequest&)>;

  HttpFrontend(Dispatch dispatch, ServerLog& log);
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
  ServerLog& log;
  std::unique_ptr<httplib::Server> server;
  std::thread listener;
  int boundPort = 0;
};

}  // namespace devserver
