#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// A reply on its way out, as steps on the backend's clock: each sentence's subtitle when its
// voice begins, then its voice one 20 ms frame at a time, a frame's length apart, and the end
// once the last frame has played out. Each sentence is voiced when it begins.
//
// An open reply (made with a start time alone) is said while it arrives: its sentences come
// with Add and their voices with SetVoice, in any order, until Close. A sentence's subtitle
// goes out as soon as it is due, without waiting for its voice; the reply waits (NextAt is
// kNever) for what has not arrived yet.
class SpokenReply {
 public:
  // 48 kHz mono samples for a sentence (empty: it is shown, not heard).
  using Voice = std::function<std::vector<int16_t>(const std::string& sentence)>;

  struct SaidSentence {
    std::string text;
    int64_t at = 0;  // when its subtitle went out
  };

  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

  struct Step {
    int64_t at = 0;
    std::optional<std::string> subtitle;
    std::vector<int16_t> frame;
    bool end = false;
  };

  SpokenReply(std::vector<std::string> sentences, int64_t startAt, Voice voice);
  explicit SpokenReply(int64_t startAt);

  // The open reply's next sentence, arrived at `at`.
  void Add(std::string sentence, int64_t at);
  // The voice of the open reply's sentence `index`, arrived at `at`.
  void SetVoice(size_t index, std::vector<int16_t> samples, int64_t at);
  // No more sentences come.
  void Close(int64_t at);

  // When the next step is due; meaningless once finished.
  int64_t NextAt() const { return nextAt; }
  bool Finished() const { return finished; }
  Step Next();

  int64_t StartedAt() const { return startAt; }
  // True once the first subtitle has gone out.
  bool Begun() const { return sentence > 0 || sentenceBegun; }
  // The sentences whose subtitles have gone out, one after the other.
  const std::string& Said() const { return said; }
  // The same sentences one by one, as the subtitles showed them.
  const std::vector<SaidSentence>& SaidSentences() const { return saidSentences; }

 private:
  struct Sentence {
    std::string text;
    std::optional<std::vector<int16_t>> voice;
  };

  // Waits for what has not arrived; `Resume` when it has.
  void Wait();
  void Resume(int64_t at);

  std::vector<Sentence> sentences;
  Voice voice;
  bool open = false;
  int64_t startAt;
  int64_t nextAt;
  // When the step being waited for would have been due.
  int64_t waitingFrom = 0;
  bool waiting = false;
  size_t sentence = 0;
  bool sentenceBegun = false;
  size_t frame = 0;
  std::string said;
  std::vector<SaidSentence> saidSentences;
  bool finished = false;
};

}  // namespace devserver
