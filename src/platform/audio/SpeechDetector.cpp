#include "platform/audio/SpeechDetector.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioFormat.h"

namespace platform {

namespace {

constexpr size_t kFrame = AudioFormat::kFrameSamples;
constexpr size_t kChunk = AudioFormat::kSampleRate / 100;  // what the library takes: 10 ms
constexpr int kFloorSubWindow = 20;                        // frames; four of them make the floor
// How far above the floor the band must be for a frame to be speech, and how far a syllable's
// level rises above what came before it and falls after it.
constexpr double kClearOfFloorDb = 4;
constexpr double kSwingDb = 6;
// Quieter than this in the band is nobody talking into the microphone.
constexpr double kQuietestDb = -70;
constexpr double kSilenceDb = -100;

double Decibels(double power) {
  return power > 1e-10 ? 10 * std::log10(power) : kSilenceDb;
}

int Frames(std::chrono::milliseconds duration) {
  return std::max<int>(1, static_cast<int>(duration.count() / AudioFormat::kFrameMillis));
}

}  // namespace

SpeechDetector::SpeechDetector(Settings settings)
    : vad(webrtc::AudioProcessing::Create()),
      onsetFrames(Frames(settings.onset)),
      hangoverFrames(Frames(settings.hangover)) {
  vad->Initialize(AudioFormat::kSampleRate, AudioFormat::kSampleRate, AudioFormat::kSampleRate,
                  webrtc::AudioProcessing::kMono, webrtc::AudioProcessing::kMono,
                  webrtc::AudioProcessing::kMono);
  vad->voice_detection()->set_likelihood(webrtc::VoiceDetection::kLowLikelihood);
  vad->voice_detection()->set_frame_size_ms(10);
  vad->voice_detection()->Enable(true);
  levels.fill(kSilenceDb);
  floorMinima.fill(kSilenceDb);
}

SpeechDetector::~SpeechDetector() = default;

std::chrono::milliseconds SpeechDetector::Pause() const {
  return std::chrono::milliseconds(hangoverFrames * AudioFormat::kFrameMillis);
}

void SpeechDetector::Reset() {
  speaking = false;
  quietFrames = 0;
  lastSpeech = false;
  candidates.fill(false);
}

bool SpeechDetector::VoiceDetected(const int16_t* frame) {
  bool voiced = false;
  webrtc::AudioFrame chunk;
  for (size_t at = 0; at < kFrame; at += kChunk) {
    chunk.UpdateFrame(0, 0, frame + at, kChunk, AudioFormat::kSampleRate,
                      webrtc::AudioFrame::kNormalSpeech, webrtc::AudioFrame::kVadUnknown, 1);
    if (vad->ProcessStream(&chunk) == webrtc::AudioProcessing::kNoError &&
        vad->voice_detection()->stream_has_voice()) {
      voiced = true;
    }
  }
  return voiced;
}

// The band's level rises kSwingDb, falls kSwingDb and, while the floor is still the silence
// before the sound, rises again: a noise that starts suddenly rises once, and the noise
// suppressor then learning it can pull it down as far as a syllable falls, but not up again.
bool SpeechDetector::Modulated() const {
  const int needed = floorDb < kQuietestDb ? 3 : 2;
  int swings = 0;
  double extreme = levels[0];  // the lowest since the last peak, or the highest since the last dip
  for (double level : levels) {
    const bool rising = swings % 2 == 0;
    if (rising ? level - extreme >= kSwingDb : extreme - level >= kSwingDb) {
      ++swings;
      extreme = level;
    } else {
      extreme = rising ? std::min(extreme, level) : std::max(extreme, level);
    }
  }
  return swings >= needed;
}

void SpeechDetector::TrackFloor(double bandDb) {
  if (floorFrames % kFloorSubWindow == 0) {
    std::rotate(floorMinima.begin(), floorMinima.begin() + 1, floorMinima.end());
    floorMinima.back() = bandDb;
  } else {
    floorMinima.back() = std::min(floorMinima.back(), bandDb);
  }
  ++floorFrames;
  floorDb = *std::min_element(floorMinima.begin(), floorMinima.end());
}

SpeechDetector::Event SpeechDetector::Push(const std::vector<int16_t>& frame) {
  return Push(frame.data(), frame.size());
}

SpeechDetector::Event SpeechDetector::Push(const int16_t* frame, size_t count) {
  if (count != kFrame) {
    return Event::None;
  }
  double energy = 0;
  for (size_t i = 0; i < kFrame; ++i) {
    energy += (frame[i] / 32768.0) * (frame[i] / 32768.0);
  }
  lastLevelDb = Decibels(energy / kFrame);

  // Two frames' worth of smoothing keeps the level of noise steady from frame to frame.
  const double power = band.Power(frame, kFrame);
  smoothedPower = (smoothedPower + power) / 2;
  const double bandDb = Decibels(smoothedPower);
  const bool voiced = VoiceDetected(frame);
  const double floorBefore = filled == 0 ? kSilenceDb : floorDb;
  TrackFloor(bandDb);
  filled = std::min(filled + 1, kWindow);

  std::rotate(levels.begin(), levels.begin() + 1, levels.end());
  levels.back() = bandDb;
  std::rotate(candidates.begin(), candidates.begin() + 1, candidates.end());
  candidates.back() = voiced && bandDb >= kQuietestDb && bandDb >= floorBefore + kClearOfFloorDb;
  lastSpeech = candidates.back() && Modulated();

  if (!speaking) {
    if (lastSpeech && std::count(candidates.begin(), candidates.end(), true) >= onsetFrames) {
      speaking = true;
      quietFrames = 0;
      return Event::Started;
    }
    return Event::None;
  }
  if (lastSpeech) {
    quietFrames = 0;
  } else if (++quietFrames >= hangoverFrames) {
    speaking = false;
    quietFrames = 0;
    return Event::Ended;
  }
  return Event::None;
}

}  // namespace platform
