#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "devserver/agent/ModelHttp.h"

namespace devserver {

// One thread that makes model requests, one job after the other, so that the agent's own
// thread never waits on a model server. Thread-safe.
class ModelWorker {
 public:
  // Runs on the worker; `cancelled` turns true once the job is cancelled, and a request the job
  // makes through `http` with it stops then.
  using Job = std::function<void(ModelHttp& http, const std::function<bool()>& cancelled)>;

  explicit ModelWorker(std::string caBundlePath);
  // Cancels what is left and waits for the job running.
  ~ModelWorker();
  ModelWorker(const ModelWorker&) = delete;
  ModelWorker& operator=(const ModelWorker&) = delete;

  void Post(Job job);
  // Every job posted so far: those waiting never run, the one running stops its request.
  void CancelAll();

 private:
  void Run();

  ModelHttp http;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<uint64_t, Job>> jobs;
  uint64_t nextId = 1;
  std::atomic<uint64_t> cancelledBelow{0};
  bool stopping = false;
  std::thread thread;
};

}  // namespace devserver
