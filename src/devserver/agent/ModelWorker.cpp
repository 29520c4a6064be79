/*
 * Runs posted jobs one at a time, in order, on a single thread with its own HTTP client. Jobs are
 * numbered as they are posted, and CancelAll moves a mark past the numbers given out, so a running
 * job sees itself cancelled while later ones do not.
 */
#include "devserver/agent/ModelWorker.h"

namespace devserver {

ModelWorker::ModelWorker(std::string caBundlePath) : http(std::move(caBundlePath)) {
  thread = std::thread([this] { Run(); });
}

ModelWorker::~ModelWorker() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  CancelAll();
  changed.notify_all();
  thread.join();
}

void ModelWorker::Post(Job job) {
  {
    std::lock_guard lock(mutex);
    jobs.emplace_back(nextId++, std::move(job));
  }
  changed.notify_all();
}

void ModelWorker::CancelAll() {
  {
    std::lock_guard lock(mutex);
    cancelledBelow = nextId;
    jobs.clear();
  }
  http.Wake();
}

void ModelWorker::Run() {
  std::unique_lock lock(mutex);
  while (true) {
    changed.wait(lock, [this] { return stopping || !jobs.empty(); });
    if (stopping) {
      return;
    }
    auto [id, job] = std::move(jobs.front());
    jobs.pop_front();
    // Unlocked while the job runs, so that Post and CancelAll need not wait for it.
    lock.unlock();
    const std::function<bool()> cancelled = [this, id = id] { return id < cancelledBelow.load(); };
    job(http, cancelled);
    lock.lock();
  }
}

}  // namespace devserver
