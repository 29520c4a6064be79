#include "LoopbackServer.h"

#include <stdexcept>

LoopbackServer::LoopbackServer() : server(std::make_unique<httplib::Server>()) {}

LoopbackServer::LoopbackServer(const std::string& certFile, const std::string& keyFile)
    : server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), tls(true) {}

LoopbackServer::~LoopbackServer() {
  server->stop();
  if (thread.joinable()) {
    thread.join();
  }
}

void LoopbackServer::Start() {
  // Without it every answer on a kept-alive connection waits for the delayed ACK.
  server->set_tcp_nodelay(true);
  port = server->bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    throw std::runtime_error("cannot bind a loopback port");
  }
  // Bound means listening: connections wait in the backlog until the accept loop runs.
  thread = std::thread([this] { server->listen_after_bind(); });
}

std::string LoopbackServer::Url(const std::string& path) const {
  return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + path;
}
