/*
 * Runs an httplib server on its own thread, on a free loopback port, and sends GET, POST, PUT and
 * DELETE requests for any path through Dispatch. Dispatch records the request, looks up the
 * handler set for its path and runs it, or answers 404 with a JSON message. The test and the
 * server's threads share `handlers` and `seen`, both guarded by `mutex`. The constructor returns
 * only when the server is running, so a test can send requests at once.
 */
#pragma once

#include <sys/socket.h>

#include <httplib.h>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP server on loopback whose answers each test scripts, and which remembers every
// request it was sent.
class ScriptedServer {
 public:
  struct Seen {
    std::string method;
    std::string path;  // with the query
    std::multimap<std::string, std::string> headers;
    std::string body;
  };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  ScriptedServer() {
    server.set_tcp_nodelay(true);
    // Without this the library binds with SO_REUSEPORT, and two test servers could share a port.
    server.set_socket_options([](int socket) {
      int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto any = [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); };
    server.Get(".*", any);
    server.Post(".*", any);
    server.Put(".*", any);
    server.Delete(".*", any);
    // Binding apart from listening makes the port known before the thread starts, so Url() needs
    // no lock.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) {
      std::this_thread::yield();
    }
  }
  ~ScriptedServer() {
    // stop() makes listen_after_bind() return, which lets join() finish. A thread still joinable
    // when destroyed would end the process.
    server.stop();
    thread.join();
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

  // Answers requests to `path` (without the query) with `handler`.
  void On(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex);
    // A second script for the same path replaces the first.
    handlers[path] = std::move(handler);
  }
  void Answer(const std::string& path, int status, std::string body,
              std::string contentType = "application/json") {
    // Captures by value, since the handler outlives this call and may answer many requests.
    On(path, [=](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, contentType);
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
  size_t Count() const {
    std::lock_guard lock(mutex);
    return seen.size();
  }

 private:
  void Dispatch(const httplib::Request& req, httplib::Response& res) {
    Handler handler;
    {
      std::lock_guard lock(mutex);
      std::string target = req.path;
      if (!req.params.empty()) {
        std::string query;
        for (const auto& [k, v] : req.params) {
          // The parameters are kept in key order, not as sent: `/a?y=2&x=1` is recorded as
          // `/a?x=1&y=2`.
          query += (query.empty() ? "?" : "&") + k + "=" + v;
        }
        target += query;
      }
      Seen record{req.method, target, {}, req.body};
      for (const auto& [k, v] : req.headers) {
        record.headers.emplace(k, v);
      }
      seen.push_back(std::move(record));
      auto it = handlers.find(req.path);
      if (it != handlers.end()) {
        // The handler is copied so that it runs after the lock is released. It may then call On()
        // or Requests() without a deadlock.
        handler = it->second;
      }
    }
    if (handler) {
      handler(req, res);
    } else {
      res.status = 404;
      res.set_content("{\"message\":\"no script\"}", "application/json");
    }
  }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  mutable std::mutex mutex;
  std::map<std::string, Handler> handlers;
  std::vector<Seen> seen;
};
