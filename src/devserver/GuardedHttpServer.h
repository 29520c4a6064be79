#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "devserver/ConnectionGate.h"
#include "devserver/ConnectionLimits.h"

namespace devserver {

// The HTTP library's server with the limits it lacks on its own: a cap on connections (where the
// one idle longest makes room), time-outs for idle connections and for a whole request, and a
// cap on the body that holds whatever its transfer or content encoding.
class GuardedHttpServer : public httplib::Server {
 public:
  using BodyHandler =
      std::function<void(const httplib::Request&, const std::string& body, httplib::Response&)>;

  explicit GuardedHttpServer(const ConnectionLimits& limits);

  // Binds to `port` (0 picks a free one) with room in the accept queue for a burst of
  // connections; the bound port, or -1.
  int Bind(const std::string& host, int port);
  // Every method and path, once its request has arrived whole and within the limits.
  void HandleEverything(BodyHandler handler);
  // The answers the library and the limits give by themselves (a malformed request, a body over
  // the cap: 413); `handler` sees their status and writes their body.
  void HandleRefusals(Handler handler);
  // Ends every connection at once and stops listening.
  void Shutdown();

 private:
  bool process_and_close_socket(socket_t sock) override;

  const ConnectionLimits limits;
  ConnectionGate gate;
  Handler refusals;
};

}  // namespace devserver
