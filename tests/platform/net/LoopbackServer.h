#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

// A real HTTP(S) server on 127.0.0.1 and a free port, serving from its own threads. Register
// routes on Http() before Start().
class LoopbackServer {
 public:
  LoopbackServer();
  LoopbackServer(const std::string& certFile, const std::string& keyFile);
  ~LoopbackServer();

  httplib::Server& Http() { return *server; }
  void Start();
  int Port() const { return port; }
  std::string Url(const std::string& path) const;

 private:
  std::unique_ptr<httplib::Server> server;
  bool tls = false;
  int port = -1;
  std::thread thread;
};
