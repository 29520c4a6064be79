/*
 * Serves GET and POST requests from a background thread: Dispatch first records the request, then
 * answers with the handler registered for its path, or with 404 when there is none. A test calls
 * On or Answer before the request it wants answered and reads Requests or Last afterwards. The
 * handlers and the records are shared by the test's thread and the server's, so one mutex guards
 * both.
 */
#pragma once

#include <sys/socket.h>

#include <httplib.h>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP server on loopback whose answers each test scripts (the odd ones the local
// backend never gives), and which remembers every request it was sent.
class ScriptedBackend {
 public:
  struct Seen {
    std::string path;  // with the query
    std::multimap<std::string, std::string> headers;
    std::string body;
  };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  ScriptedBackend() {
    server.set_tcp_nodelay(true);
    // Without SO_REUSEADDR alone the library binds with SO_REUSEPORT, and two test servers
    // could share a port.
    server.set_socket_options([](int socket) {
      int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto any = [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); };
    server.Get(".*", any);
    server.Post(".*", any);
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // In httplib, stop() does nothing while the server is not yet running, so a destructor reached
    // early would wait in join() for ever. Returning only once it runs rules that out.
    while (!server.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~ScriptedBackend() {
    server.stop();
    thread.join();
  }
  ScriptedBackend(const ScriptedBackend&) = delete;
  ScriptedBackend& operator=(const ScriptedBackend&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

  // Answers requests to `path` (without the query).
  void On(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex);
    handlers[path] = std::move(handler);
  }
  void Answer(const std::string& path, int status, std::string body) {
    On(path, [=](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/json");
    });
  }

  std::vector<Seen> Requests() const {
    std::lock_guard lock(mutex);
    return seen;
  }
  Seen Last() const {
    std::lock_guard lock(mutex);
    return seen.empty() ? Seen{} : seen.back();
  }

 private:
  void Dispatch(const httplib::Request& req, httplib::Response& res) {
    // The handler is copied under the lock and called after it is released. A handler may
    // therefore call On or Requests itself, which would otherwise deadlock on this non-recursive
    // mutex.
    Handler handler;
    {
      std::lock_guard lock(mutex);
      std::string target = req.path;
      // The parameters come decoded and sorted by key, so the recorded query can differ from the
      // one sent: /a?y=2&x=1 is kept as /a?x=1&y=2. Only the first pair finds target still as long
      // as the path and gets the question mark.
      for (const auto& [key, value] : req.params) {
        target += (target.size() == req.path.size() ? "?" : "&") + key + "=" + value;
      }
      Seen record{target, {}, req.body};
      for (const auto& [key, value] : req.headers) {
        record.headers.emplace(key, value);
      }
      seen.push_back(std::move(record));
      if (auto it = handlers.find(req.path); it != handlers.end()) {
        handler = it->second;
      }
    }
    if (handler) {
      handler(req, res);
    } else {
      res.status = 404;
      res.set_content(R"({"message":"no script"})", "application/json");
    }
  }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  mutable std::mutex mutex;
  std::map<std::string, Handler> handlers;
  std::vector<Seen> seen;
};
