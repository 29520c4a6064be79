#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver::testing {

// A chat-completions model server of the tests' own on a loopback port: each request to an
// endpoint takes the next scripted answer for it. A streamed chat answer goes out one token per
// event and may hold before a token until the test releases it, telling meanwhile whether the
// client has closed the connection.
class ScriptedModelServer {
 public:
  struct Answer {
    enum class Kind {
      Stream,  // `tokens` as chat chunks, then [DONE]
      Cut,     // `tokens`, then the connection closes mid-stream
      Fixed,   // `status`, `body`, `contentType` as they are
      Silent,  // nothing at all until released
    } kind = Kind::Fixed;
    std::vector<std::string> tokens;
    // The stream holds before this token until Release.
    size_t holdBefore = static_cast<size_t>(-1);
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
  };
  struct Request {
    std::string path;
    httplib::Headers headers;
    std::string body;
    // A multipart form's fields and files by name, as httplib parsed them.
    httplib::MultipartFormDataMap form;
    std::string Header(const std::string& name) const {
      const auto found = headers.find(name);
      return found == headers.end() ? "" : found->second;
    }
  };

  static Answer Stream(std::vector<std::string> tokens,
                       size_t holdBefore = static_cast<size_t>(-1)) {
    return {Answer::Kind::Stream, std::move(tokens), holdBefore, 200, "", ""};
  }
  static Answer Cut(std::vector<std::string> tokens) {
    return {Answer::Kind::Cut, std::move(tokens), static_cast<size_t>(-1), 200, "", ""};
  }
  static Answer Fixed(int status, std::string body, std::string type = "application/json") {
    return {Answer::Kind::Fixed, {}, static_cast<size_t>(-1), status, std::move(body),
            std::move(type)};
  }
  static Answer Silent() {
    return {Answer::Kind::Silent, {}, static_cast<size_t>(-1), 200, "", ""};
  }

  ScriptedModelServer() {
    for (const char* path :
         {"/v1/chat/completions", "/v1/audio/transcriptions", "/v1/audio/speech"}) {
      server.Post(path, [this](const httplib::Request& request, httplib::Response& response) {
        Serve(request, response);
      });
    }
    // Each token leaves as it is written, as a model server's do, not held for the last ACK.
    server.set_tcp_nodelay(true);
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) {
      std::this_thread::yield();
    }
  }
  ~ScriptedModelServer() {
    Release();
    server.stop();
    thread.join();
  }

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/v1"; }

  void Script(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex);
    scripts.push_back({path, std::move(answer)});
  }
  void Release() {
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    changed.notify_all();
  }
  std::vector<Request> Requests() {
    std::lock_guard lock(mutex);
    return requests;
  }
  // Waits (real time, at most 10 s) until a held stream's client has closed its connection.
  bool WaitUntilClientClosed() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [this] { return clientClosed; });
  }
  // Waits until `count` streams have sent their last event.
  bool WaitUntilStreamsEnded(int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return streamsEnded >= count; });
  }
  int StreamsEnded() {
    std::lock_guard lock(mutex);
    return streamsEnded;
  }

  static std::string Chunk(const std::string& token) {
    const nlohmann::json chunk = {
        {"object", "chat.completion.chunk"},
        {"choices", {{{"index", 0}, {"delta", {{"content", token}}}, {"finish_reason", nullptr}}}}};
    return "data: " + chunk.dump() + "\n\n";
  }

 private:
  void Serve(const httplib::Request& request, httplib::Response& response) {
    Answer answer = Fixed(404, R"({"error":"nothing scripted"})");
    {
      std::lock_guard lock(mutex);
      requests.push_back({request.path, request.headers, request.body, request.files});
      for (auto it = scripts.begin(); it != scripts.end(); ++it) {
        if (it->first == request.path) {
          answer = std::move(it->second);
          scripts.erase(it);
          break;
        }
      }
    }
    if (answer.kind == Answer::Kind::Silent) {
      std::unique_lock lock(mutex);
      changed.wait(lock, [this] { return released; });
      response.status = 503;
      return;
    }
    if (answer.kind == Answer::Kind::Fixed) {
      response.status = answer.status;
      response.set_content(answer.body, answer.contentType.c_str());
      return;
    }
    response.set_chunked_content_provider("text/event-stream",
                                          [this, answer](size_t, httplib::DataSink& sink) {
                                            for (size_t i = 0; i < answer.tokens.size(); ++i) {
                                              if (i == answer.holdBefore && !Hold(sink)) {
                                                return false;
                                              }
                                              const std::string event = Chunk(answer.tokens[i]);
                                              if (!sink.write(event.data(), event.size())) {
                                                return false;
                                              }
                                            }
                                            if (answer.kind == Answer::Kind::Cut) {
                                              // Returning false drops the connection without the
                                              // stream's last chunk.
                                              return false;
                                            }
                                            const std::string done = "data: [DONE]\n\n";
                                            sink.write(done.data(), done.size());
                                            sink.done();
                                            {
                                              std::lock_guard lock(mutex);
                                              ++streamsEnded;
                                            }
                                            changed.notify_all();
                                            return true;
                                          });
  }

  // Until released, keeps writing SSE comments, which a reader skips; one that cannot be
  // written means the client has gone.
  bool Hold(httplib::DataSink& sink) {
    std::unique_lock lock(mutex);
    while (!released) {
      lock.unlock();
      const std::string comment = ": holding\n\n";
      const bool written = sink.write(comment.data(), comment.size());
      lock.lock();
      if (!written) {
        clientClosed = true;
        changed.notify_all();
        return false;
      }
      changed.wait_for(lock, std::chrono::milliseconds(5), [this] { return released; });
    }
    return true;
  }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<std::string, Answer>> scripts;
  std::vector<Request> requests;
  bool released = false;
  bool clientClosed = false;
  int streamsEnded = 0;
};

}  // namespace devserver::testing
