/*
 * Runs the steps of a turn as jobs on two workers and gathers their results as events. Transcribe
 * yields the user's words; Reply streams the chat answer through ChatStream and queues a voice job
 * on the second worker for each sentence. Results pass through Emit, which drops those of a turn
 * that is no longer current and otherwise wakes the owner, who collects them with Take. A caller
 * starts with Begin and hands the number it returns to Transcribe and Reply.
 */
#include "devserver/agent/ModelTurns.h"

#include <nlohmann/json.hpp>

#include "devserver/ServerLog.h"
#include "devserver/agent/ChatStream.h"
#include "devserver/agent/ModelRequests.h"
#include "devserver/agent/Resampler.h"
#include "devserver/agent/SpeechSynthesizer.h"
#include "devserver/agent/WavFile.h"
#include "platform/audio/AudioFormat.h"

namespace devserver {

namespace {

// Transcription models listen at 16 kHz; a third of the room's rate is a third of the upload.
constexpr int kTranscriptionRate = 16000;
// A speech answer that is not WAV is raw 16-bit mono PCM at this rate.
constexpr int kRawSpeechRate = 24000;

bool Succeeded(const platform::HttpResponse& response) {
  return !response.Failed() && response.status >= 200 && response.status < 300;
}

// Why a request failed, for the log: the transport's reason or the status, never a body.
std::string Reason(const platform::HttpResponse& response, const std::string& detail) {
  if (response.Failed()) {
    return response.error->message;
  }
  if (!Succeeded(response)) {
    return "HTTP " + std::to_string(response.status);
  }
  // The detail is reached only after a 2xx answer, so it tells what was wrong with the content
  // rather than with the exchange.
  return detail;
}

// A request whose whole answer is wanted at once (a transcription, a voice).
platform::HttpResponse PerformWhole(ModelHttp& http, platform::HttpRequest request,
                                    const AgentSettings::Models& models,
                                    const std::function<bool()>& cancelled, std::string* answer) {
  // The sink accepts every piece, so maxAnswerBytes is what bounds the memory an answer can take.
  return http.Perform(
      std::move(request), {models.timeout, models.maxAnswerBytes},
      [answer](std::string_view piece) {
        answer->append(piece);
        return true;
      },
      cancelled);
}

}  // namespace

ModelTurns::ModelTurns(AgentSettings::Models given, ServerLog& serverLog, std::string room,
                       std::function<void()> onEvent)
    : models(std::move(given)),
      log(serverLog),
      roomId(std::move(room)),
      wake(std::move(onEvent)),
      conversation(models.caBundlePath),
      voices(models.caBundlePath) {}

ModelTurns::~ModelTurns() {
  Cancel();
}

uint64_t ModelTurns::Begin() {
  Cancel();
  // Cancel has just raised the counter. With turn 4 running, this gives 5, and a late event marked
  // 4 is dropped by Emit.
  return current.load();
}

void ModelTurns::Cancel() {
  {
    // The counter and the list change under one lock, the same one under which Emit compares and
    // appends. Otherwise an event of the old turn could pass the comparison and land in the list
    // after it was cleared.
    std::lock_guard lock(mutex);
    ++current;
    events.clear();
  }
  conversation.CancelAll();
  voices.CancelAll();
}

std::vector<ModelTurns::Event> ModelTurns::Take() {
  std::lock_guard lock(mutex);
  std::vector<Event> taken;
  taken.swap(events);
  return taken;
}

void ModelTurns::Emit(Event event) {
  {
    std::lock_guard lock(mutex);
    if (event.turn != current.load()) {
      return;
    }
    events.push_back(std::move(event));
  }
  // Called after the lock is released, so that the callback may itself call Take without a
  // deadlock. It runs on the worker's thread.
  wake();
}

void ModelTurns::Warn(const char* what, const platform::HttpResponse& response,
                      const std::string& detail) {
  log.Error("devserver: the agent's {0} in room {1} failed ({2}); it answers by its rules", what,
            roomId, Reason(response, detail));
}

void ModelTurns::Transcribe(uint64_t turn, std::vector<int16_t> speech) {
  conversation.Post([this, turn, speech = std::move(speech)](
                        ModelHttp& http, const std::function<bool()>& cancelled) {
    const std::vector<int16_t> samples =
        Resampler::Convert(speech, platform::AudioFormat::kSampleRate, kTranscriptionRate);
    std::string answer;
    const auto response =
        PerformWhole(http, ModelRequests::Transcription(models, samples, kTranscriptionRate),
                     models, cancelled, &answer);
    // A cancelled request comes back as an error too; leaving here keeps it from being logged as a
    // failure.
    if (cancelled()) {
      return;
    }
    std::string text;
    std::string problem;
    if (Succeeded(response)) {
      // With exceptions turned off, broken JSON gives a discarded value, which is not an object
      // and so ends as "not a transcription".
      const auto json = nlohmann::json::parse(answer, nullptr, false);
      const auto found = json.is_object() ? json.find("text") : json.end();
      if (json.is_object() && found != json.end() && found->is_string()) {
        text = found->get<std::string>();
        const auto first = text.find_first_not_of(" \t\r\n");
        const auto last = text.find_last_not_of(" \t\r\n");
        text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
        // A transcript of nothing but blanks ends the turn with Failed, so Heard never carries an
        // empty text.
        problem = text.empty() ? "nothing was heard" : "";
      } else {
        problem = "the answer is not a transcription";
      }
    }
    if (!Succeeded(response) || !problem.empty()) {
      Warn("transcription", response, problem);
      Emit({Event::Kind::Failed, turn, {}, 0, {}});
      return;
    }
    Emit({Event::Kind::Heard, turn, std::move(text), 0, {}});
  });
}

void ModelTurns::Reply(uint64_t turn, std::vector<StoredMessage> history, std::string text) {
  // The request is built on the caller's thread, so the job carries only the finished request and
  // not the history.
  conversation.Post([this, turn, request = ModelRequests::Chat(models, history, text)](
                        ModelHttp& http, const std::function<bool()>& cancelled) {
    StreamReply(http, cancelled, turn, request);
  });
}

void ModelTurns::StreamReply(ModelHttp& http, const std::function<bool()>& cancelled, uint64_t turn,
                             const platform::HttpRequest& request) {
  ChatStream stream;
  size_t index = 0;
  const auto emitSentence = [&](std::string sentence) {
    // The Sentence event goes out before its voice job is queued, so it comes ahead of its Voice
    // event. The shared index ties the two together.
    Emit({Event::Kind::Sentence, turn, sentence, index, {}});
    Voice(turn, index, std::move(sentence));
    ++index;
  };
  bool malformed = false;
  const auto response = http.Perform(
      request, {models.timeout, models.maxAnswerBytes},
      [&](std::string_view piece) {
        std::vector<std::string> sentences;
        // Sentences returned by this call go out even when it reports a stream that cannot be
        // read, so a Failed event may follow sentences already emitted.
        malformed = !stream.Feed(piece, sentences);
        for (std::string& sentence : sentences) {
          emitSentence(std::move(sentence));
        }
        // The rest of a reply the server calls whole is not waited for.
        return !malformed && !stream.Ended();
      },
      cancelled);
  if (cancelled()) {
    return;
  }
  // A sink that stops at the end of the reply is how a whole reply ends early.
  const bool whole = stream.Ended() && !malformed &&
                     (Succeeded(response) || response.error->code == CURLE_WRITE_ERROR);
  // When the sink returns false, Perform reports CURLE_WRITE_ERROR, which is why that one error is
  // accepted after the stream's end. A stream that stops without its end is a failure even with
  // status 200.
  if (!whole) {
    Warn("chat model", response,
         malformed ? "the stream cannot be read" : "the stream ended before the reply did");
    Emit({Event::Kind::Failed, turn, {}, 0, {}});
    return;
  }
  // What the stream still holds becomes the last sentence only once the reply is known to be
  // whole; after a failure it is dropped.
  if (auto rest = stream.Rest()) {
    emitSentence(std::move(*rest));
  }
  if (index == 0) {
    platform::HttpResponse empty;
    Warn("chat model", empty, "the reply is empty");
    Emit({Event::Kind::Failed, turn, {}, 0, {}});
    return;
  }
  // Tells that the sentences are all out. Their voices may still be on the way, since the other
  // worker makes them.
  Emit({Event::Kind::Ended, turn, {}, 0, {}});
}

void ModelTurns::Voice(uint64_t turn, size_t index, std::string sentence) {
  voices.Post([this, turn, index, sentence = std::move(sentence)](
                  ModelHttp& http, const std::function<bool()>& cancelled) {
    std::vector<int16_t> samples;
    if (models.Speaks()) {
      std::string answer;
      const auto response =
          PerformWhole(http, ModelRequests::Speech(models, sentence), models, cancelled, &answer);
      if (cancelled()) {
        return;
      }
      std::optional<WavFile::Clip> clip;
      if (Succeeded(response)) {
        clip = WavFile::Decode(answer);
        const auto type = response.Header("Content-Type").value_or("");
        // Raw samples are accepted only when the content type names pcm. A body that starts with
        // RIFF but could not be decoded is left out, or its header would be played as sound.
        if (!clip && !answer.starts_with("RIFF") && type.find("pcm") != std::string::npos) {
          clip = WavFile::Clip{kRawSpeechRate, {}};
          // An odd last byte is dropped: 5 bytes make 2 samples.
          clip->samples.resize(answer.size() / 2);
          for (size_t i = 0; i < clip->samples.size(); ++i) {
            // The low byte comes first, so 0x34 0x12 gives 0x1234, or 4660. Going through uint8_t
            // keeps a low byte of 0x80 or more from spreading its sign into the high one.
            clip->samples[i] = static_cast<int16_t>(static_cast<uint8_t>(answer[2 * i]) |
                                                    (static_cast<uint8_t>(answer[2 * i + 1]) << 8));
          }
        }
      }
      if (clip && !clip->samples.empty()) {
        samples =
            Resampler::Convert(clip->samples, clip->sampleRate, platform::AudioFormat::kSampleRate);
      } else {
        log.Error("devserver: the agent's speech model in room {0} failed ({1}); espeak-ng speaks",
                  roomId, Reason(response, "the answer is not 16-bit PCM audio"));
      }
    }
    // Empty covers a model that is not set, a failed request and unusable audio alike. The local
    // synthesizer then steps in, so a speech failure does not fail the turn.
    if (samples.empty()) {
      samples = SpeechSynthesizer::Speak(sentence);
    }
    Emit({Event::Kind::Voice, turn, {}, index, std::move(samples)});
  });
}

}  // namespace devserver
