#include "platform/net/HttpWorker.h"

#include <chrono>
#include <mutex>

#include "platform/engine/CpuRelax.h"

namespace platform {

namespace {

// Only a safety net: the poll wakes on network activity, libcurl's own timers and commands.
constexpr int kPollMillis = 1000;
constexpr size_t kMaxSpareHandles = 16;
// How long an idle worker stays awake for the next command after finishing a transfer.
constexpr auto kLinger = std::chrono::microseconds(100);

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpWorker::HttpWorker(HttpClientOptions options, Completion onComplete)
    : options(std::move(options)), onComplete(std::move(onComplete)) {
  InitCurlOnce();
  multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, this->options.maxIdleConnections);
  thread = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  curl_multi_wakeup(multi);
  thread.join();
  for (auto& [id, transfer] : transfers) {
    curl_multi_remove_handle(multi, transfer->Easy());
    curl_easy_cleanup(transfer->Easy());
  }
  transfers.clear();
  for (CURL* easy : spareHandles) {
    curl_easy_cleanup(easy);
  }
  curl_multi_cleanup(multi);
}

void HttpWorker::Start(uint64_t id, HttpRequest request) {
  Enqueue(Command{id, std::move(request)});
}

void HttpWorker::Abort(uint64_t id) {
  Enqueue(Command{id, std::nullopt});
}

void HttpWorker::Enqueue(Command command) {
  bool wake = false;
  {
    std::lock_guard lock(mutex);
    // Commands already waiting have woken the worker; a hundred sends in one frame cost one
    // wake-up, not a hundred.
    wake = commands.empty();
    commands.push_back(std::move(command));
    commandsWaiting = true;
  }
  // A lingering worker sees the flag by itself. It clears `lingering` before it looks at the
  // flag a last time, so one of the two always notices the other.
  if (wake && !lingering) {
    curl_multi_wakeup(multi);
  }
}

void HttpWorker::Run() {
  std::vector<Command> batch;
  while (true) {
    {
      std::lock_guard lock(mutex);
      if (stopping) {
        return;
      }
      batch.swap(commands);
      commandsWaiting = false;
    }
    for (Command& command : batch) {
      if (command.request) {
        Begin(command.id, std::move(*command.request));
      } else {
        Release(command.id);
      }
    }
    batch.clear();
    int running = 0;
    curl_multi_perform(multi, &running);
    const bool finishedSome = Harvest();
    if (finishedSome && transfers.empty() && LingerForCommands()) {
      continue;
    }
    curl_multi_poll(multi, nullptr, 0, kPollMillis, nullptr);
  }
}

// Awaited requests often come in chains: the answer resumes the caller, which sends the next
// one within microseconds when frames are stepped back to back (tests, the automation driver).
// Waking from the poll costs tens of microseconds, so an idle worker waits briefly first.
bool HttpWorker::LingerForCommands() {
  lingering = true;
  const auto end = std::chrono::steady_clock::now() + kLinger;
  while (std::chrono::steady_clock::now() < end) {
    if (commandsWaiting) {
      lingering = false;
      return true;
    }
    for (int i = 0; i < 32; ++i) {
      CpuRelax();
    }
  }
  lingering = false;
  return commandsWaiting;
}

void HttpWorker::Begin(uint64_t id, HttpRequest request) {
  auto transfer = std::make_unique<HttpTransfer>(id, std::move(request), TakeHandle());
  if (auto refusal = transfer->Prepare(options)) {
    CURL* easy = transfer->Easy();
    transfer.reset();
    Recycle(easy);
    HttpResponse response;
    response.error = std::move(refusal);
    onComplete(id, std::move(response));
    return;
  }
  curl_multi_add_handle(multi, transfer->Easy());
  transfers.emplace(id, std::move(transfer));
}

void HttpWorker::Release(uint64_t id) {
  const auto it = transfers.find(id);
  if (it == transfers.end()) {
    return;
  }
  CURL* easy = it->second->Easy();
  curl_multi_remove_handle(multi, easy);
  transfers.erase(it);
  Recycle(easy);
}

bool HttpWorker::Harvest() {
  bool finished = false;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg != CURLMSG_DONE) {
      continue;
    }
    HttpTransfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    const CURLcode result = message->data.result;
    const uint64_t id = transfer->Id();
    HttpResponse response = transfer->Finish(result);
    Release(id);
    onComplete(id, std::move(response));
    finished = true;
  }
  return finished;
}

void HttpWorker::Recycle(CURL* easy) {
  if (spareHandles.size() < kMaxSpareHandles) {
    curl_easy_reset(easy);
    spareHandles.push_back(easy);
  } else {
    curl_easy_cleanup(easy);
  }
}

CURL* HttpWorker::TakeHandle() {
  if (spareHandles.empty()) {
    return curl_easy_init();
  }
  CURL* easy = spareHandles.back();
  spareHandles.pop_back();
  return easy;
}

}  // namespace platform
