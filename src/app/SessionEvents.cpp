/*
 * Keeps one process-wide list of callbacks and, at sign-out, runs them one after another in the
 * order they were registered.
 */
#include "app/SessionEvents.h"

#include <utility>

namespace app {

std::vector<SessionEvents::Listener>& SessionEvents::Listeners() {
  static std::vector<Listener> listeners;
  return listeners;
}

void SessionEvents::OnSignedOut(Listener listener) {
  Listeners().push_back(std::move(listener));
}

void SessionEvents::SignedOut() {
  for (const Listener& listener : Listeners()) {
    listener();
  }
}

}  // namespace app
