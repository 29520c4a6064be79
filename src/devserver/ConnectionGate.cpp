/*
 * Keeps a list of open sockets under one mutex and shuts down an idle one when a newcomer finds
 * the gate full. An entry lives from Enter to Leave, and Waiting and Answering switch whether it
 * may be picked. A shut down entry stays listed until its owner calls Leave.
 */
#include "devserver/ConnectionGate.h"

#include <sys/socket.h>

#include <algorithm>

namespace devserver {

bool ConnectionGate::Enter(int socket) {
  std::lock_guard lock(mutex);
  if (closed) {
    return false;
  }
  // Runs before the newcomer is added, so it can't be picked itself.
  MakeRoom();
  entries.push_back({socket, true, false, std::chrono::steady_clock::now()});
  return true;
}

void ConnectionGate::Leave(int socket) {
  std::lock_guard lock(mutex);
  std::erase_if(entries, [socket](const Entry& entry) { return entry.socket == socket; });
}

void ConnectionGate::Waiting(int socket) {
  std::lock_guard lock(mutex);
  if (Entry* entry = Find(socket)) {
    entry->waiting = true;
    // The wait is measured from the latest call, so a connection that was just served goes to the
    // back of the queue.
    entry->since = std::chrono::steady_clock::now();
  }
}

void ConnectionGate::Answering(int socket) {
  std::lock_guard lock(mutex);
  if (Entry* entry = Find(socket)) {
    entry->waiting = false;
  }
}

void ConnectionGate::Close() {
  std::lock_guard lock(mutex);
  // Set under the same lock as the loop, so a socket either is in the list and gets shut down here
  // or is turned away by Enter.
  closed = true;
  for (Entry& entry : entries) {
    ::shutdown(entry.socket, SHUT_RDWR);
    entry.shutDown = true;
  }
}

ConnectionGate::Entry* ConnectionGate::Find(int socket) {
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [socket](const Entry& entry) { return entry.socket == socket; });
  return found == entries.end() ? nullptr : &*found;
}

void ConnectionGate::MakeRoom() {
  // Entries already shut down don't count. With capacity 32 and 33 entries, one of them shut down,
  // 32 are live and one more must go.
  const auto live = std::count_if(entries.begin(), entries.end(),
                                  [](const Entry& entry) { return !entry.shutDown; });
  if (static_cast<size_t>(live) < capacity) {
    return;
  }
  Entry* oldest = nullptr;
  for (Entry& entry : entries) {
    if (entry.waiting && !entry.shutDown && (!oldest || entry.since < oldest->since)) {
      oldest = &entry;
    }
  }
  // With every connection being answered there is nothing to take; answers are quick, and the
  // newcomer is served beside them.
  if (oldest) {
    ::shutdown(oldest->socket, SHUT_RDWR);
    oldest->shutDown = true;
  }
}

}  // namespace devserver
