#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/HttpClientOptions.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace platform {

// One request on the worker thread: the options of its easy handle and the answer as it
// arrives. The handle itself belongs to the worker, which reuses it.
class HttpTransfer {
 public:
  HttpTransfer(uint64_t id, HttpRequest request, CURL* easy);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Sets up the handle. Refuses (and sets up nothing) when the request may not be sent.
  std::optional<HttpError> Prepare(const HttpClientOptions& options);
  // The answer, once the transport has finished with `result`.
  HttpResponse Finish(CURLcode result);

  uint64_t Id() const { return id; }
  CURL* Easy() const { return easy; }

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  bool TakeHeaderLine(std::string_view line);

  uint64_t id;
  HttpRequest request;
  CURL* easy;
  curl_slist* headerList = nullptr;
  HttpResponse response;
  std::optional<std::string> redirectRefusal;
  std::string noProxyHosts;
  size_t maxAnswerBytes = 0;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

}  // namespace platform
