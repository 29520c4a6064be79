#include "RawServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <stdexcept>
#include <vector>

RawServer::RawServer(std::string replyText) : reply(std::move(replyText)) {
  listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener, 16) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on loopback");
  }
  port = ntohs(address.sin_port);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  wakeRead = fds[0];
  wakeWrite = fds[1];
  thread = std::thread([this] { Run(); });
}

RawServer::~RawServer() {
  const char stop = 'x';
  (void)!::write(wakeWrite, &stop, 1);
  thread.join();
  ::close(listener);
  ::close(wakeRead);
  ::close(wakeWrite);
}

std::string RawServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

bool RawServer::WaitForClientClose(std::chrono::milliseconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (clientClosed == 0) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void RawServer::Run() {
  std::map<int, std::string> clients;
  while (true) {
    std::vector<pollfd> fds{{wakeRead, POLLIN, 0}, {listener, POLLIN, 0}};
    for (const auto& [fd, data] : clients) {
      fds.push_back({fd, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      continue;
    }
    if (fds[0].revents != 0) {
      break;
    }
    if (fds[1].revents & POLLIN) {
      const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        ++accepted;
        clients.emplace(client, std::string());
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents == 0) {
        continue;
      }
      const int fd = fds[i].fd;
      char buffer[4096];
      const ssize_t n = ::read(fd, buffer, sizeof(buffer));
      if (n <= 0) {
        ++clientClosed;
        ::close(fd);
        clients.erase(fd);
        continue;
      }
      received += static_cast<size_t>(n);
      std::string& data = clients[fd];
      data.append(buffer, static_cast<size_t>(n));
      if (!reply.empty() && data.find("\r\n\r\n") != std::string::npos) {
        (void)!::write(fd, reply.data(), reply.size());
        ::close(fd);
        clients.erase(fd);
      }
    }
  }
  for (const auto& [fd, data] : clients) {
    ::close(fd);
  }
}
