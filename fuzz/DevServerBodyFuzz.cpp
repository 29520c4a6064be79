// The local backend's request bodies, through its route table (the bearer check, the JSON
// reading and the endpoints, on a real SQLite file): the first byte picks the endpoint, the rest
// is the body, sent with the token of a user signed in once at start. Every answer must be an
// object, and none a server error.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "devserver/ApiRequest.h"
#include "devserver/DevServer.h"
#include "platform/log/Logger.h"

namespace {

constexpr const char* kPaths[] = {"/api/auth/send_code", "/api/auth/login",
                                  "/api/auth/complete_register", "/api/user/joined_room",
                                  "/api/user/feedback"};
constexpr const char* kPhone = "13800000000";

std::unique_ptr<devserver::DevServer> server;
std::string token;
std::string lastCode;

devserver::ApiReply Post(const std::string& path, std::string body) {
  devserver::ApiRequest request;
  request.method = "POST";
  request.path = path;
  request.bearerToken = token;
  request.body = std::move(body);
  return server->Routes().Dispatch(request);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Logger::Instance().SetStderrEnabled(false);
  static const ScratchFolder scratch("fuzz-devserver");
  const std::filesystem::path& folder = scratch.Path();
  devserver::DevServerOptions options;
  options.databasePath = folder / "devserver.db";
  options.log = [](const std::string&) {};
  options.onSmsCode = [](const std::string&, const std::string& code) { lastCode = code; };
  // A fuzzer asks for codes far more often than a person.
  options.codeInterval = std::chrono::milliseconds(0);
  server = std::make_unique<devserver::DevServer>(options);
  Post("/api/auth/send_code", std::string(R"({"phone_number":")") + kPhone + "\"}");
  const auto login =
      Post("/api/auth/login",
           std::string(R"({"phone_number":")") + kPhone + R"(","verification_code":")" + lastCode +
               R"(","referral_code":")" + options.invitationCodes.front() + "\"}");
  if (!login.body.contains("access_token") || !login.body["access_token"].is_string()) {
    std::abort();
  }
  token = login.body["access_token"].get<std::string>();
  // Before the singletons it uses (and its folder) are destroyed at exit.
  std::atexit([] { server.reset(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string path = kPaths[data[0] % std::size(kPaths)];
  const auto reply = Post(path, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (!reply.body.is_object() || reply.status >= 500) {
    std::abort();
  }
  return 0;
}
