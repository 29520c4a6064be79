#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Task.h"
#include "platform/net/HttpClientOptions.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace platform {

class HttpWorker;

// Sends requests on a worker thread and hands each answer back on the main thread, in the
// frame's queue drain, never inside the call that sent it. Cleartext http goes only to this
// machine; https certificates and host names are always verified. Used from the main thread;
// it must be destroyed before the queue its answers are posted to.
class HttpClient {
 public:
  using RequestId = uint64_t;
  using Callback = std::function<void(HttpResponse)>;
  // Sees each answer on the main thread just before its callback, with the request's address.
  using Observer = std::function<void(const std::string& url, const HttpResponse& response)>;
  // Offered each request before it goes out: true takes it, and `answer` (main thread, once) then
  // completes it as an answer from the network would, through the queue. A replay's seam.
  using Responder =
      std::function<bool(const HttpRequest& request, std::function<void(HttpResponse)> answer)>;

  explicit HttpClient(MainThreadQueue& answers, HttpClientOptions options = {});
  // Aborts what is in flight: no callback runs and no pending task completes afterwards.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  RequestId Send(HttpRequest request, Callback onDone);
  // Cancelling the task aborts the request.
  Task<HttpResponse> SendAsync(HttpRequest request);
  // Aborts the request; its callback never runs. False when it had already completed.
  bool Cancel(RequestId id);

  // Requests sent whose callback has not run yet.
  size_t InFlight() const;

  // None: no observer, no responder.
  void SetObserver(Observer observer);
  void SetResponder(Responder responder);

 private:
  struct Core;

  std::shared_ptr<Core> core;
  std::unique_ptr<HttpWorker> worker;
};

}  // namespace platform
