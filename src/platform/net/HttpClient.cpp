/*
 * Tracks each sent request under an id until its answer, from the worker or a responder, comes
 * back through the main-thread queue. Send records the callback before anything can answer;
 * Complete takes it out and runs it, while Cancel takes it out unrun. Whichever removes the entry
 * first wins, so a callback runs at most once.
 */
#include "platform/net/HttpClient.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "platform/net/HttpWorker.h"

namespace platform {

// What completions reach after a hop through the main-thread queue. They hold it weakly, so an
// answer that arrives after the client is gone is dropped.
struct HttpClient::Core {
  struct Pending {
    Callback onDone;
    std::string url;
  };

  HttpWorker* worker = nullptr;
  MainThreadQueue* queue = nullptr;
  std::unordered_map<RequestId, Pending> pending;
  RequestId nextId = 1;
  Observer observer;
  Responder responder;

  void Complete(RequestId id, HttpResponse response) {
    const auto it = pending.find(id);
    // A cancelled id has no entry, so its late answer is dropped and the observer does not see it
    // either.
    if (it == pending.end()) {
      return;
    }
    // The entry is emptied and erased before outside code runs, so the observer or callback may
    // send or cancel requests without invalidating the iterator.
    Callback onDone = std::move(it->second.onDone);
    const std::string url = std::move(it->second.url);
    pending.erase(it);
    if (observer) {
      observer(url, response);
    }
    if (onDone) {
      onDone(std::move(response));
    }
  }

  bool Cancel(RequestId id) {
    if (pending.erase(id) == 0) {
      return false;
    }
    if (worker != nullptr) {
      worker->Abort(id);
    }
    return true;
  }
};

HttpClient::HttpClient(MainThreadQueue& answers, HttpClientOptions options)
    : core(std::make_shared<Core>()) {
  MainThreadQueue* queue = &answers;
  std::weak_ptr<Core> weak = core;
  worker = std::make_unique<HttpWorker>(
      std::move(options), [queue, weak](uint64_t id, HttpResponse response) {
        queue->Post([weak, id, response = std::move(response)]() mutable {
          if (auto alive = weak.lock()) {
            alive->Complete(id, std::move(response));
          }
        });
      });
  core->worker = worker.get();
  core->queue = queue;
}

HttpClient::~HttpClient() {
  // The worker goes first, then the raw pointer to it; clearing the entries discards their
  // callbacks unrun.
  worker.reset();
  core->worker = nullptr;
  core->pending.clear();
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Callback onDone) {
  const RequestId id = core->nextId++;
  // The address is copied, as the request itself is moved away below.
  core->pending.emplace(id, Core::Pending{std::move(onDone), request.url});
  if (core->responder) {
    std::weak_ptr<Core> weak = core;
    auto answer = [weak, id](HttpResponse response) {
      if (auto alive = weak.lock()) {
        // Even a responder that answers at once goes through the queue, so the callback cannot run
        // inside Send.
        alive->queue->Post([weak, id, response = std::move(response)]() mutable {
          if (auto still = weak.lock()) {
            still->Complete(id, std::move(response));
          }
        });
      }
    };
    if (core->responder(request, std::move(answer))) {
      return id;
    }
  }
  worker->Start(id, std::move(request));
  return id;
}

Task<HttpResponse> HttpClient::SendAsync(HttpRequest request) {
  auto [task, state] = Task<HttpResponse>::Create();
  const RequestId id = Send(std::move(request), [state](HttpResponse response) {
    state->SetResult(std::move(response));
  });
  std::weak_ptr<Core> weak = core;
  // Held weakly, so cancelling a task after the client is gone does nothing.
  state->AddCancelHook([weak, id] {
    if (auto alive = weak.lock()) {
      alive->Cancel(id);
    }
  });
  return task;
}

bool HttpClient::Cancel(RequestId id) {
  return core->Cancel(id);
}

size_t HttpClient::InFlight() const {
  return core->pending.size();
}

void HttpClient::SetObserver(Observer observer) {
  core->observer = std::move(observer);
}

void HttpClient::SetResponder(Responder responder) {
  core->responder = std::move(responder);
}

}  // namespace platform
