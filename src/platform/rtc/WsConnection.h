#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::rtc {

// One WebSocket connection to the room service, with its own I/O thread: text frames carry
// control messages, binary frames audio. Sending is thread-safe and never blocks; the handlers
// run on the I/O thread. Secure addresses are verified as the HTTP client verifies them.
class WsConnection {
 public:
  struct Handlers {
    // The text frames it gives are sent first, before anything sent from then on: what was
    // asked for before the connection opened goes out the moment it does.
    std::function<std::vector<std::string>()> onOpen;
    std::function<void(std::string)> onText;
    std::function<void(std::string)> onBinary;
    // Once, when the connection could not be made or has ended; not after Close().
    std::function<void(const std::string& why)> onClosed;
  };

  explicit WsConnection(Handlers handlers, std::string caBundlePath = {});
  // Closes and joins the I/O thread; no handler runs afterwards.
  ~WsConnection();
  WsConnection(const WsConnection&) = delete;
  WsConnection& operator=(const WsConnection&) = delete;

  void Connect(const std::string& url);
  // Dropped (false) when the connection is not open.
  bool SendText(std::string text);
  bool SendBinary(std::string bytes);
  void Close();
  bool IsOpen() const;

 private:
  struct Impl;
  struct Core;
  std::unique_ptr<Core> core;
  std::shared_ptr<Impl> impl;
};

}  // namespace platform::rtc
