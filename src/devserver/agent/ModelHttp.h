#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace devserver {

// Requests to a model server from one worker thread, with the platform client's rules for where
// a request may go and how TLS is checked (platform::HttpTransfer sets every transfer up), but
// the answer's body handed over as it arrives, so a streamed reply can be read token by token.
// A request ends when the server has answered, when nothing arrives for the time-out, when the
// answer passes its size limit or when it is cancelled; each of those but the first closes the
// connection. Perform runs on one thread at a time; Wake may be called from any.
class ModelHttp {
 public:
  // Takes each piece of a 2xx answer's body; false stops the transfer.
  using Sink = std::function<bool(std::string_view piece)>;

  struct Limits {
    std::chrono::milliseconds idle{20000};
    size_t maxAnswerBytes = 8 * 1024 * 1024;
  };

  explicit ModelHttp(std::string caBundlePath);
  ~ModelHttp();
  ModelHttp(const ModelHttp&) = delete;
  ModelHttp& operator=(const ModelHttp&) = delete;

  // The answer's status and headers (its body went to `sink`), or an error: the transport's, a
  // time-out, a refusal by the sink, too large, or cancelled when `cancelled` turned true.
  platform::HttpResponse Perform(platform::HttpRequest request, const Limits& limits,
                                 const Sink& sink, const std::function<bool()>& cancelled);
  // Makes a Perform in progress look at `cancelled` at once.
  void Wake();

 private:
  struct Receiver;
  static size_t OnBody(char* data, size_t size, size_t count, void* receiver);

  std::string caBundlePath;
  CURLM* multi;
};

}  // namespace devserver
