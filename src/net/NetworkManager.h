#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/HttpRequestError.h"
#include "net/JsonRecord.h"
#include "net/LoggedBody.h"
#include "net/NetworkSessionHooks.h"
#include "net/SecretMask.h"
#include "platform/engine/Task.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"

namespace app {

// The app's one HTTP client for the backend's JSON API: default headers with the bearer token
// kept in step with the persisted one, relative endpoints joined to the base address, records
// written and read as JSON, and the app's own reactions to some statuses.
class NetworkManager {
 public:
  using HeaderMap = std::vector<std::pair<std::string, std::string>>;
  static constexpr const char* kUserAgent = "Companion-App/1.0";

  // What the instance is made from when it is first used: the backend's base address and the
  // process's HTTP client, which must outlive the instance. Set by the owner of the app's
  // services, which also destroys the instance before the client.
  struct Backing {
    std::string baseUrl;
    platform::HttpClient* client = nullptr;
  };
  static void Configure(Backing backing);

  // Made on first use from the configured backing; throws when nothing is configured.
  static NetworkManager& Instance();
  // Ends the instance (tests, shutdown): in-flight requests are abandoned.
  static void DestroyInstance();
  static bool HasInstance();

  void SetSessionHooks(NetworkSessionHooks hooks);

  std::string BaseUrl;
  int TimeoutSeconds = 30;

  void SetDefaultHeader(const std::string& key, const std::string& value);
  void RemoveDefaultHeader(const std::string& key);
  void SetAuthToken(const std::optional<std::string>& token);
  void ClearAuthToken();
  std::string GetCachedToken() const;
  void CheckAndSetCachedToken();
  const HeaderMap& DefaultHeaders() const { return defaultHeaders; }

  std::string GetFullUrl(std::string_view endpoint) const;

  // The awaitable requests. The layer's own handling of the answer (its log lines and status
  // reactions) runs when the answer arrives, whatever became of the caller: cancelling the
  // returned task (its screen is gone) drops only the caller's continuation.
  template <class T>
  platform::Task<T> GetAsync(std::string endpoint, std::optional<HeaderMap> customHeaders = {}) {
    return Detached(SendWithoutBody<T>(platform::HttpMethod::Get, std::move(endpoint),
                                       std::move(customHeaders), true));
  }
  template <class T>
  platform::Task<T> DeleteAsync(std::string endpoint, std::optional<HeaderMap> customHeaders = {}) {
    return Detached(SendWithoutBody<T>(platform::HttpMethod::Delete, std::move(endpoint),
                                       std::move(customHeaders), false));
  }
  template <class T, class D>
  platform::Task<T> PostAsync(std::string endpoint, const D& data,
                              std::optional<HeaderMap> customHeaders = {}) {
    return WithBody<T>(platform::HttpMethod::Post, std::move(endpoint), data,
                       std::move(customHeaders), true);
  }
  template <class T, class D>
  platform::Task<T> PutAsync(std::string endpoint, const D& data,
                             std::optional<HeaderMap> customHeaders = {}) {
    return WithBody<T>(platform::HttpMethod::Put, std::move(endpoint), data,
                       std::move(customHeaders), false);
  }

  template <class T>
  using OnSuccess = std::function<void(T)>;
  using OnError = std::function<void(std::string)>;

  template <class T>
  void Get(std::string endpoint, OnSuccess<T> onSuccess, OnError onError = nullptr,
           std::optional<HeaderMap> customHeaders = {}) {
    CheckAndSetCachedToken();
    Track(Deliver<T>("GET请求失败: ", GetAsync<T>(std::move(endpoint), std::move(customHeaders)),
                     std::move(onSuccess), std::move(onError)));
  }
  template <class T, class D>
  void Post(std::string endpoint, const D& data, OnSuccess<T> onSuccess, OnError onError = nullptr,
            std::optional<HeaderMap> customHeaders = {}) {
    CheckAndSetCachedToken();
    Track(Deliver<T>(
        "POST请求失败: ", PostAsync<T>(std::move(endpoint), data, std::move(customHeaders)),
        std::move(onSuccess), std::move(onError)));
  }
  template <class T, class D>
  void Put(std::string endpoint, const D& data, OnSuccess<T> onSuccess, OnError onError = nullptr,
           std::optional<HeaderMap> customHeaders = {}) {
    CheckAndSetCachedToken();
    Track(Deliver<T>(
        "PUT请求失败: ", PutAsync<T>(std::move(endpoint), data, std::move(customHeaders)),
        std::move(onSuccess), std::move(onError)));
  }
  template <class T>
  void Delete(std::string endpoint, OnSuccess<T> onSuccess, OnError onError = nullptr,
              std::optional<HeaderMap> customHeaders = {}) {
    CheckAndSetCachedToken();
    Track(Deliver<T>(
        "DELETE请求失败: ", DeleteAsync<T>(std::move(endpoint), std::move(customHeaders)),
        std::move(onSuccess), std::move(onError)));
  }

  // Turns an answer into the record, or fails with the layer's message after its reactions.
  // The body reaches the log masked and cut short (LoggedBody), before any token it carries is
  // in force.
  template <class T>
  T HandleResponse(const platform::HttpResponse& response) {
    if (response.status >= 200 && response.status < 300) {
      platform::Log::Info("请求成功: {0}", LoggedBody::OfSuccess(response.body));
      if constexpr (std::is_same_v<T, std::string>) {
        return response.body;
      } else {
        try {
          // A record that brings a reader of its own (a large answer) is read with it.
          if constexpr (requires { T::ReadAnswer(std::string_view()); }) {
            return T::ReadAnswer(response.body);
          } else {
            return JsonRecord::Read<T>(response.body);
          }
        } catch (const JsonRecordError& e) {
          const std::string message = std::string("JSON解析失败: ") + e.what() +
                                      ", 原始数据: " + LoggedBody::OfSuccess(response.body);
          platform::Log::Error("{0}", message);
          throw HttpRequestError(message, response.status);
        }
      }
    }
    FailForStatus(response, LoggedBody::Of(response.body));
  }

  // Requests in flight on the shared client.
  size_t InFlight() const;

  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

 private:
  explicit NetworkManager(const Backing& backing);
  // Abandons what is in flight: no reaction or continuation runs afterwards.
  ~NetworkManager();

  // A task for the caller, completed from `work`, which the layer keeps running itself.
  template <class T>
  platform::Task<T> Detached(platform::Task<T> work) {
    auto [outer, state] = platform::Task<T>::Create();
    Track(Forward<T>(std::move(work), state));
    return outer;
  }
  template <class T>
  static platform::Task<void> Forward(platform::Task<T> work,
                                      std::shared_ptr<platform::TaskState<T>> caller) {
    try {
      T value = co_await work;
      caller->SetResult(std::move(value));
    } catch (const platform::TaskCanceled&) {
      caller->Cancel();
    } catch (...) {
      caller->SetError(std::current_exception());
    }
  }
  // A record that cannot be written fails the request at once, before anything is logged or sent.
  template <class T, class D>
  platform::Task<T> WithBody(platform::HttpMethod method, std::string endpoint, const D& data,
                             std::optional<HeaderMap> customHeaders, bool logFailure) {
    std::string json;
    try {
      json = Serialize(data);
    } catch (...) {
      return Failed<T>(std::current_exception());
    }
    return Detached(SendWithBody<T>(method, std::move(endpoint), std::move(json),
                                    std::move(customHeaders), logFailure));
  }
  template <class T>
  static platform::Task<T> Failed(std::exception_ptr failure) {
    auto [task, state] = platform::Task<T>::Create();
    state->SetError(std::move(failure));
    return task;
  }
  void ShowMessage(const std::string& message) const;

  template <class D>
  static std::string Serialize(const D& data) {
    if constexpr (std::is_convertible_v<const D&, std::string_view>) {
      return std::string(std::string_view(data));
    } else {
      return JsonRecord::Write(data);
    }
  }

  platform::HttpRequest BuildRequest(platform::HttpMethod method, const std::string& url,
                                     const std::optional<HeaderMap>& customHeaders) const;
  void SetCustomHeaders(platform::HttpRequest& request,
                        const std::optional<HeaderMap>& customHeaders) const;
  platform::Task<platform::HttpResponse> Send(platform::HttpRequest request);
  [[noreturn]] void FailForStatus(const platform::HttpResponse& response,
                                  const std::string& maskedBody);
  void Track(platform::Task<void> delivery);

  template <class T>
  platform::Task<T> SendWithoutBody(platform::HttpMethod method, std::string endpoint,
                                    std::optional<HeaderMap> customHeaders, bool logFailure) {
    CheckAndSetCachedToken();
    const std::string url = GetFullUrl(endpoint);
    try {
      platform::HttpRequest request = BuildRequest(method, url, customHeaders);
      platform::Log::Info("发送{0}请求: {1}", platform::HttpMethodName(method), url);
      const platform::HttpResponse response = co_await Send(std::move(request));
      co_return HandleResponse<T>(response);
    } catch (const std::exception& e) {
      if (logFailure) {
        platform::Log::Info("出现了一些问题!: {0}", e.what());
      }
      throw;
    }
  }

  template <class T>
  platform::Task<T> SendWithBody(platform::HttpMethod method, std::string endpoint,
                                 std::string json, std::optional<HeaderMap> customHeaders,
                                 bool logFailure) {
    CheckAndSetCachedToken();
    const std::string url = GetFullUrl(endpoint);
    try {
      platform::HttpRequest request = BuildRequest(method, url, customHeaders);
      request.body = json;
      request.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
      platform::Log::Info("发送{0}请求: {1}, 数据: {2}", platform::HttpMethodName(method), url,
                          LoggedBody::Of(json));
      const platform::HttpResponse response = co_await Send(std::move(request));
      co_return HandleResponse<T>(response);
    } catch (const std::exception& e) {
      if (logFailure) {
        platform::Log::Info("出现了一些问题!: {0}", Describe(e));
      }
      throw;
    }
  }

  template <class T>
  static platform::Task<void> Deliver(const char* prefix, platform::Task<T> request,
                                      OnSuccess<T> onSuccess, OnError onError) {
    std::string failure;
    try {
      T result = co_await request;
      if (onSuccess) {
        onSuccess(std::move(result));
      }
      co_return;
    } catch (const platform::TaskCanceled&) {
      throw;
    } catch (const std::exception& e) {
      failure = e.what();
    }
    platform::Log::Error("{0}{1}", prefix, failure);
    if (onError) {
      onError(failure);
    }
  }

  static std::string Describe(const std::exception& e);

  HeaderMap defaultHeaders;
  platform::HttpClient& client;
  NetworkSessionHooks session;
  std::vector<platform::Task<void>> deliveries;
};

}  // namespace app
