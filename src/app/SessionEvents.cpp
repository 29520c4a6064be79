#include "app/SessionEvents.h"

#include <utility>

#include "app/AppServices.h"
#include "platform/engine/ObjectSlots.h"

namespace app {

namespace {

struct SignedOutListeners {
  std::vector<SessionEvents::Listener> list;
};

}  // namespace

std::vector<SessionEvents::Listener>& SessionEvents::Listeners() {
  return AppServices::Current().Slots().Get<SignedOutListeners>().list;
}

void SessionEvents::OnSignedOut(Listener listener) {
  Listeners().push_back(std::move(listener));
}

void SessionEvents::SignedOut() {
  // A copy: a listener may add another while they are told.
  const std::vector<Listener> listeners = Listeners();
  for (const Listener& listener : listeners) {
    listener();
  }
}

}  // namespace app
