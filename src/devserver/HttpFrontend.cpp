#include "devserver/HttpFrontend.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>

#include "devserver/GuardedHttpServer.h"

namespace devserver {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

// The library writes an answer and then calls its logger on the thread that ran the handler,
// so the handler leaves what is to follow the answer here for the logger to run.
thread_local std::function<void()> afterAnswer;

std::string RefusalMessage(int status) {
  switch (status) {
    case 413:
      return "请求体过大";
    default:
      return "请求无效";
  }
}

std::string BearerToken(const std::string& authorization) {
  constexpr std::string_view scheme = "bearer ";
  if (authorization.size() <= scheme.size()) {
    return {};
  }
  for (size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(authorization[i])) != scheme[i]) {
      return {};
    }
  }
  const size_t begin = authorization.find_first_not_of(' ', scheme.size());
  const size_t end = authorization.find_last_not_of(' ');
  if (begin == std::string::npos) {
    return {};
  }
  return authorization.substr(begin, end - begin + 1);
}

}  // namespace

HttpFrontend::HttpFrontend(Dispatch dispatch, const ConnectionLimits& limits, ServerLog& log)
    : dispatch(std::move(dispatch)), limits(limits), log(log) {}

HttpFrontend::~HttpFrontend() {
  Stop();
}

bool HttpFrontend::Start(const std::string& host, int port) {
  if (server) {
    return true;
  }
  auto created = std::make_unique<GuardedHttpServer>(limits);
  // Without it every answer on a kept-alive loopback connection waits about 40 ms.
  created->set_tcp_nodelay(true);
  // The library's default adds SO_REUSEPORT, which lets a second server bind the same port and
  // silently take half of the requests. Address reuse alone still allows a quick restart.
  created->set_socket_options([](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  auto handle = [this](const httplib::Request& in, const std::string& body,
                       httplib::Response& out) {
    ApiRequest request;
    request.method = in.method;
    request.path = in.path;
    for (const auto& [name, value] : in.params) {
      request.query.emplace(name, value);
    }
    request.bearerToken = BearerToken(in.get_header_value("Authorization"));
    request.body = body;
    ApiReply reply = dispatch(request);
    afterAnswer = std::move(reply.afterAnswer);
    out.status = reply.status;
    // Replacing broken UTF-8 keeps a bad stored text from failing the whole answer.
    out.set_content(reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    kJson);
  };
  created->HandleEverything(handle);
  created->HandleRefusals([](const httplib::Request&, httplib::Response& out) {
    afterAnswer = nullptr;
    out.set_content(ApiReply::Refusal(out.status, RefusalMessage(out.status)).body.dump(), kJson);
  });
  created->set_exception_handler(
      [](const httplib::Request&, httplib::Response& out, std::exception_ptr) {
        out.status = 500;
        out.set_content(R"({"success":false,"code":500,"message":"服务器内部错误"})", kJson);
      });
  // The path only: queries and headers, where tokens travel, stay out of the log.
  created->set_logger([this](const httplib::Request& in, const httplib::Response& out) {
    log.Info("devserver: {0} {1} {2}", in.method, in.path, out.status);
    if (afterAnswer) {
      auto run = std::move(afterAnswer);
      afterAnswer = nullptr;
      run();
    }
  });

  const int bound = created->Bind(host, port);
  if (bound <= 0) {
    log.Error("devserver: cannot listen on {0}:{1}", host, port);
    return false;
  }

  GuardedHttpServer* raw = created.get();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  listener = std::thread([raw, ended] {
    raw->listen_after_bind();
    *ended = true;
  });
  // stop() only takes effect once the accept loop runs, so wait for it.
  while (!raw->is_running() && !*ended) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!raw->is_running()) {
    listener.join();
    log.Error("devserver: listener on port {0} ended at once", bound);
    return false;
  }
  server = std::move(created);
  boundPort = bound;
  return true;
}

void HttpFrontend::Stop() {
  if (!server) {
    return;
  }
  server->Shutdown();
  if (listener.joinable()) {
    listener.join();
  }
  server.reset();
  boundPort = 0;
}

}  // namespace devserver
