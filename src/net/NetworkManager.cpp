/*
 * Keeps the single HTTP layer object, prepares the headers and address of its requests, and reacts
 * to failed ones. A request starts from the default headers, takes its own on top and goes through
 * Send to the shared client; a refused status ends in FailForStatus, which reacts and then throws.
 * Configure has to run before the first Instance call. Running tasks stay in deliveries until they
 * settle or the destructor cancels them.
 */
#include "net/NetworkManager.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include <stdexcept>

#include "platform/net/HttpHeaderRules.h"
#include "platform/net/HttpStatus.h"

namespace app {

using platform::Log;

namespace {

// Held while the instance is made or ended and while the backing changes; it does not cover the
// instance's own members.
std::mutex instanceLock;
std::atomic<NetworkManager*> instance{nullptr};
NetworkManager::Backing configured;

}  // namespace

NetworkManager& NetworkManager::Instance() {
  // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
  // constructed object without taking the lock.
  NetworkManager* current = instance.load(std::memory_order_acquire);
  if (current == nullptr) {
    std::lock_guard lock(instanceLock);
    // Checked again under the lock, since another thread may have made the instance meanwhile; the
    // mutex already gives the ordering, so relaxed is enough.
    current = instance.load(std::memory_order_relaxed);
    if (current == nullptr) {
      if (configured.client == nullptr) {
        throw std::logic_error("the HTTP layer has no client: the app's services are not built");
      }
      current = new NetworkManager(configured);
      instance.store(current, std::memory_order_release);
      current->CheckAndSetCachedToken();
    }
  }
  return *current;
}

void NetworkManager::DestroyInstance() {
  std::lock_guard lock(instanceLock);
  // The pointer is cleared before the destructor runs, so HasInstance already answers false during
  // it. The lock is still held then, so nothing the destructor sets off may call Instance or
  // Configure.
  delete instance.exchange(nullptr);
}

bool NetworkManager::HasInstance() {
  return instance.load() != nullptr;
}

// Affects only an instance made later: a live one keeps its own copy of the address and its
// reference to the client.
void NetworkManager::Configure(Backing backing) {
  std::lock_guard lock(instanceLock);
  configured = std::move(backing);
}

NetworkManager::NetworkManager(const Backing& backing)
    : BaseUrl(backing.baseUrl), TimeoutSeconds(30), client(*backing.client) {
  defaultHeaders = {{"Accept", "application/json"}, {"User-Agent", kUserAgent}};
}

NetworkManager::~NetworkManager() {
  // Each cancel destroys a suspended request frame, which releases its transfer on the client.
  auto pending = std::move(deliveries);
  // Walks the local list, so a cancel that leads back to Track cannot change the vector under the
  // loop.
  for (const auto& delivery : pending) {
    delivery.Cancel();
  }
}

void NetworkManager::SetSessionHooks(NetworkSessionHooks hooks) {
  session = std::move(hooks);
  CheckAndSetCachedToken();
}

void NetworkManager::ShowMessage(const std::string& message) const {
  if (session.showMessage) {
    session.showMessage(message);
  } else {
    Log::Warning("Nobody shows messages to the user now; not shown: {0}", message);
  }
}

// Removing first keeps one entry per name: setting "authorization" replaces an earlier
// "Authorization".
void NetworkManager::SetDefaultHeader(const std::string& key, const std::string& value) {
  RemoveDefaultHeader(key);
  defaultHeaders.emplace_back(key, value);
}

void NetworkManager::RemoveDefaultHeader(const std::string& key) {
  // Header names are the same in any letter case.
  std::erase_if(defaultHeaders, [&](const auto& header) {
    return platform::HttpHeaderRules::SameName(header.first, key);
  });
}

// An absent or empty token leaves the current header in place; ClearAuthToken is what removes it.
void NetworkManager::SetAuthToken(const std::optional<std::string>& token) {
  if (token && !token->empty()) {
    SetDefaultHeader("Authorization", "Bearer " + *token);
  }
}

void NetworkManager::ClearAuthToken() {
  RemoveDefaultHeader("Authorization");
}

std::string NetworkManager::GetCachedToken() const {
  return session.currentToken ? session.currentToken() : std::string();
}

// Runs before each request is built and when the hooks are set, so a renewed token reaches the
// next request. An empty token changes nothing.
void NetworkManager::CheckAndSetCachedToken() {
  const std::string token = GetCachedToken();
  if (!token.empty()) {
    SetDefaultHeader("Authorization", "Bearer " + token);
  }
}

// Absolute addresses pass through unchanged. Otherwise the base loses its trailing slashes and the
// endpoint must bring its own: base "b//" with "/api" gives "b/api", but with "api" gives "bapi".
std::string NetworkManager::GetFullUrl(std::string_view endpoint) const {
  if (endpoint.rfind("http://", 0) == 0 || endpoint.rfind("https://", 0) == 0) {
    return std::string(endpoint);
  }
  std::string base = BaseUrl;
  while (!base.empty() && base.back() == '/') {
    base.pop_back();
  }
  return base + std::string(endpoint);
}

platform::HttpRequest NetworkManager::BuildRequest(
    platform::HttpMethod method, const std::string& url,
    const std::optional<HeaderMap>& customHeaders) const {
  platform::HttpRequest request;
  request.method = method;
  request.url = url;
  request.timeoutSeconds = TimeoutSeconds;
  // A copy, so a request's own headers never alter the shared defaults.
  request.headers = defaultHeaders;
  SetCustomHeaders(request, customHeaders);
  return request;
}

void NetworkManager::SetCustomHeaders(platform::HttpRequest& request,
                                      const std::optional<HeaderMap>& customHeaders) const {
  if (!customHeaders) {
    return;
  }
  HeaderMap own;
  for (const auto& [key, value] : *customHeaders) {
    // The layer fixes the body's content type.
    if (platform::HttpHeaderRules::SameName(key, "Content-Type")) {
      continue;
    }
    // A refused header is left out of `own`, so a default of the same name still goes out.
    if (const auto problem = platform::HttpHeaderRules::Problem(key, value)) {
      Log::Warning("无法设置请求头 {0}: {1}", key, *problem);
      continue;
    }
    own.emplace_back(key, value);
  }
  // A request's own header takes the place of a default of the same name (in any letter case).
  std::erase_if(request.headers, [&](const auto& header) {
    return std::any_of(own.begin(), own.end(), [&](const auto& mine) {
      return platform::HttpHeaderRules::SameName(header.first, mine.first);
    });
  });
  // Appended only after the defaults are filtered, so a name given twice in the custom headers is
  // sent twice.
  request.headers.insert(request.headers.end(), own.begin(), own.end());
}

// Throws only when the client reports an error, with status code 0. An answer with a refused
// status returns normally and is judged in HandleResponse.
platform::Task<platform::HttpResponse> NetworkManager::Send(platform::HttpRequest request) {
  platform::HttpResponse response = co_await client.SendAsync(std::move(request));
  if (response.error) {
    throw HttpRequestError(response.error->message);
  }
  co_return response;
}

void NetworkManager::FailForStatus(const platform::HttpResponse& response,
                                   const std::string& maskedBody) {
  // The reason may be empty, as HTTP/2 sends none; the standard phrase for the status then stands
  // in.
  const std::string reason = response.reason.empty()
                                 ? std::string(platform::HttpStatus::ReasonPhrase(response.status))
                                 : response.reason;
  const std::string message = platform::Format("请求失败: {0}, 状态码: {1}, 响应内容: {2}", reason,
                                               response.status, maskedBody);
  switch (response.status) {
    case 400:
      Log::Error("验证码过期");
      ShowMessage("验证码过期了,重新获取一下吧");
      break;
    case 401:
      Log::Error("未授权，可能需要重新登录");
      // The hook runs before the throw below, so its effects are in place when the caller sees the
      // error.
      if (session.onUnauthorized) {
        session.onUnauthorized();
      }
      break;
    case 403:
      Log::Error("禁止访问，权限不足");
      break;
    case 404:
      Log::Error("资源不存在");
      break;
    case 500:
      Log::Error("服务器内部错误");
      ShowMessage("出了一些问题！");
      break;
    default:
      Log::Error("未知错误: {0}", platform::HttpStatus::Name(response.status));
      break;
  }
  Log::Error("{0}", message);
  throw HttpRequestError(message, response.status);
}

// Sweeps out settled tasks on each call, so the list does not grow with every request made. With
// three tasks of which two have settled, adding a running one leaves two. A callback request such
// as Get is tracked twice, once for the request's forwarding task and once for its delivery.
void NetworkManager::Track(platform::Task<void> delivery) {
  deliveries.erase(std::remove_if(deliveries.begin(), deliveries.end(),
                                  [](const auto& task) { return task.IsSettled(); }),
                   deliveries.end());
  if (!delivery.IsSettled()) {
    deliveries.push_back(std::move(delivery));
  }
}

size_t NetworkManager::InFlight() const {
  return client.InFlight();
}

std::string NetworkManager::Describe(const std::exception& e) {
  int status = 0;
  // typeid gives the dynamic type, so a HttpRequestError caught as std::exception is logged as
  // "app::HttpRequestError: ...". The buffer comes from malloc, hence the free; if demangling
  // fails the raw type name is used and freeing null does nothing.
  char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string kind = status == 0 && demangled ? demangled : typeid(e).name();
  std::free(demangled);
  return kind + ": " + e.what();
}

}  // namespace app
