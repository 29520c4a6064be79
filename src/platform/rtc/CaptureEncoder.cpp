/*
 * Passes captured samples through a locked queue to a worker thread, which joins them into whole
 * Opus frames and sends these out. One condition variable wakes the worker, a waiting Push and a
 * waiting Flush alike, so changes are announced to all waiters. The part frame belongs to the
 * worker alone; Reset is therefore a queued job, which takes effect after the samples pushed
 * before it.
 */
#include "platform/rtc/CaptureEncoder.h"

#include <utility>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/OpusFrameEncoder.h"

namespace platform::rtc {

// The thread is the last member declared, so the rest is built before Run can touch it.
CaptureEncoder::CaptureEncoder(Sender sender)
    : send(std::move(sender)),
      encoder(std::make_unique<OpusFrameEncoder>()),
      thread([this] { Run(); }) {}

CaptureEncoder::~CaptureEncoder() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  thread.join();
}

void CaptureEncoder::Push(std::vector<int16_t> samples, std::vector<Destination> to) {
  if (samples.empty()) {
    return;
  }
  {
    std::unique_lock lock(mutex);
    // In real time the encoder keeps up with ease; a virtual clock stepped faster than that
    // waits here instead of piling up audio without bound.
    changed.wait(lock, [&] { return queuedSamples <= kMaxQueuedSamples; });
    // The limit is tested before adding, so one push can pass it: 12000 waiting plus 960 makes
    // 12960.
    queuedSamples += samples.size();
    jobs.push_back(Job{std::move(samples), std::move(to), false});
    ++pushed;
  }
  changed.notify_all();
}

void CaptureEncoder::Reset() {
  {
    std::lock_guard lock(mutex);
    jobs.push_back(Job{{}, {}, true});
    ++pushed;
  }
  changed.notify_all();
}

void CaptureEncoder::Flush() {
  std::unique_lock lock(mutex);
  const uint64_t target = pushed;
  changed.wait(lock, [&] { return done >= target; });
}

void CaptureEncoder::Run() {
  std::unique_lock lock(mutex);
  while (true) {
    changed.wait(lock, [&] { return stopping || !jobs.empty(); });
    if (jobs.empty()) {
      return;  // stopping, with nothing left to encode
    }
    Job job = std::move(jobs.front());
    jobs.pop_front();
    queuedSamples -= job.samples.size();
    // Unlocked while encoding, so that Push can go on. The job counts as done after its frames are
    // sent, which is what Flush waits for.
    lock.unlock();
    Encode(job);
    lock.lock();
    ++done;
    changed.notify_all();
  }
}

void CaptureEncoder::Encode(Job& job) {
  if (job.reset) {
    pending.clear();
    return;
  }
  pending.insert(pending.end(), job.samples.begin(), job.samples.end());
  size_t used = 0;
  // If a frame is 960 samples, 2000 pending give two frames and leave 80 for the next job.
  while (pending.size() - used >= AudioFormat::kFrameSamples) {
    const auto encoded = encoder->Encode(pending.data() + used);
    used += AudioFormat::kFrameSamples;
    if (encoded.empty()) {
      continue;
    }
    for (const Destination& to : job.to) {
      send(to, std::string(encoded.begin(), encoded.end()));
    }
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<long>(used));
}

}  // namespace platform::rtc
