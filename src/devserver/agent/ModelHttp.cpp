#include "devserver/agent/ModelHttp.h"

#include <algorithm>

#include "platform/net/HttpClientOptions.h"
#include "platform/net/HttpTransfer.h"

namespace devserver {

namespace {

using Steady = std::chrono::steady_clock;

// Between looks at the clock and at the cancel flag when the network is quiet; a cancel wakes
// the poll at once.
constexpr int kPollMillis = 50;

// Error bodies are read and dropped up to this much; a longer one ends the transfer.
constexpr size_t kMaxErrorBody = 64 * 1024;

}  // namespace

struct ModelHttp::Receiver {
  CURL* easy = nullptr;
  const Sink* sink = nullptr;
  size_t limit = 0;
  size_t received = 0;
  bool tooLarge = false;
  bool refused = false;
  Steady::time_point lastData;
};

ModelHttp::ModelHttp(std::string caBundle)
    : caBundlePath(std::move(caBundle)), multi(curl_multi_init()) {}

ModelHttp::~ModelHttp() {
  curl_multi_cleanup(multi);
}

void ModelHttp::Wake() {
  curl_multi_wakeup(multi);
}

size_t ModelHttp::OnBody(char* data, size_t size, size_t count, void* self) {
  const size_t bytes = size * count;
  auto* receiver = static_cast<Receiver*>(self);
  receiver->lastData = Steady::now();
  receiver->received += bytes;
  if (receiver->limit > 0 && receiver->received > receiver->limit) {
    receiver->tooLarge = true;
    return 0;
  }
  long status = 0;
  curl_easy_getinfo(receiver->easy, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status >= 300) {
    // Read only to reach the end; an error's text is not passed on (it may quote the request).
    return receiver->received > kMaxErrorBody ? 0 : bytes;
  }
  if (!(*receiver->sink)(std::string_view(data, bytes))) {
    receiver->refused = true;
    return 0;
  }
  return bytes;
}

platform::HttpResponse ModelHttp::Perform(platform::HttpRequest request, const Limits& limits,
                                          const Sink& sink,
                                          const std::function<bool()>& cancelled) {
  platform::HttpResponse failed;
  CURL* easy = curl_easy_init();
  if (easy == nullptr || multi == nullptr) {
    if (easy != nullptr) {
      curl_easy_cleanup(easy);
    }
    failed.error = platform::HttpError{CURLE_FAILED_INIT, "no transfer could be made"};
    return failed;
  }
  // The time-out here is one of silence, not of the whole exchange: a long reply may stream
  // for longer than any single wait.
  request.timeoutSeconds = 0;
  platform::HttpTransfer transfer(0, std::move(request), easy);
  platform::HttpClientOptions options;
  options.caBundlePath = caBundlePath;
  options.maxAnswerBytes = limits.maxAnswerBytes;
  if (auto refusal = transfer.Prepare(options)) {
    curl_easy_cleanup(easy);
    failed.error = std::move(refusal);
    return failed;
  }
  Receiver receiver{easy, &sink, limits.maxAnswerBytes, 0, false, false, Steady::now()};
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ModelHttp::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &receiver);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.idle.count()));
  curl_multi_add_handle(multi, easy);

  std::optional<platform::HttpError> stopped;
  std::optional<CURLcode> result;
  while (!result && !stopped) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        result = message->data.result;
      }
    }
    if (result) {
      break;
    }
    if (cancelled()) {
      stopped = platform::HttpError{CURLE_ABORTED_BY_CALLBACK, "cancelled"};
    } else if (Steady::now() - receiver.lastData > limits.idle) {
      stopped = platform::HttpError{CURLE_OPERATION_TIMEDOUT, "no answer within the time-out"};
    } else {
      const auto quiet = limits.idle - (Steady::now() - receiver.lastData);
      const int wait = static_cast<int>(std::clamp<int64_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(quiet).count() + 1, 1,
          kPollMillis));
      curl_multi_poll(multi, nullptr, 0, wait, nullptr);
    }
  }
  platform::HttpResponse response;
  if (stopped) {
    response.error = std::move(stopped);
  } else if (receiver.tooLarge) {
    response.error = platform::HttpError{
        CURLE_FILESIZE_EXCEEDED,
        "answer larger than the limit of " + std::to_string(limits.maxAnswerBytes) + " bytes"};
  } else if (receiver.refused) {
    response.error = platform::HttpError{CURLE_WRITE_ERROR, "the answer could not be read"};
  } else {
    response = transfer.Finish(*result);
  }
  // Removed before its end, a transfer's connection is closed rather than kept for reuse.
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  return response;
}

}  // namespace devserver
