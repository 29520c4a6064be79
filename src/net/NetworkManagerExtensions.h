/*
 * Forwards GET and POST calls to a NetworkManager with ApiResponse<T> as the answer type, and puts
 * an adapter between that answer and the caller's callbacks. onError is handed over twice: inside
 * the adapter, for an envelope that reports failure, and directly to the manager as its own error
 * callback.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "net/ApiResponse.h"
#include "net/NetworkManager.h"

namespace app {

// Requests whose answer is the backend's generic envelope: the payload goes to onSuccess when
// the envelope says success, its message to onError otherwise.
class NetworkManagerExtensions {
 public:
  template <class T>
  static void GetWithApiResponse(NetworkManager& networkManager, std::string endpoint,
                                 std::function<void(T)> onSuccess,
                                 std::function<void(std::string)> onError = nullptr) {
    networkManager.Get<ApiResponse<T>>(std::move(endpoint), Unwrap(onSuccess, onError), onError);
  }

  template <class T, class D>
  static void PostWithApiResponse(NetworkManager& networkManager, std::string endpoint,
                                  const D& data, std::function<void(T)> onSuccess,
                                  std::function<void(std::string)> onError = nullptr) {
    networkManager.Post<ApiResponse<T>>(std::move(endpoint), data, Unwrap(onSuccess, onError),
                                        onError);
  }

 private:
  template <class T>
  static std::function<void(ApiResponse<T>)> Unwrap(std::function<void(T)> onSuccess,
                                                    std::function<void(std::string)> onError) {
    // The closure owns both callbacks, so they stay alive for as long as the manager keeps the
    // adapter.
    return [onSuccess = std::move(onSuccess), onError = std::move(onError)](ApiResponse<T> answer) {
      if (answer.success) {
        // Calling an empty std::function throws, so a caller that passes none simply gets no call.
        if (onSuccess) {
          onSuccess(std::move(answer.data));
        }
      } else if (onError) {
        // The fallback text stands in only for an absent message; one that is present but empty is
        // passed on empty.
        onError(answer.message.value_or("请求失败"));
      }
    };
  }
};

}  // namespace app
