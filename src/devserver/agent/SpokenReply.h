#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// A reply on its way out, as steps on the backend's clock: each sentence's subtitle when its
// voice begins, then its voice one 20 ms frame at a time, a frame's length apart, and the end
// once the last frame has played out. Each sentence is voiced when it begins.
class SpokenReply {
 public:
  // 48 kHz mono samples for a sentence (empty: it is shown, not heard).
  using Voice = std::function<std::vector<int16_t>(const std::string& sentence)>;

  struct Sentence {
    std::string text;
    int64_t at = 0;  // when its subtitle went out
  };

  struct Step {
    int64_t at = 0;
    std::optional<std::string> subtitle;
    std::vector<int16_t> frame;
    bool end = false;
  };

  SpokenReply(std::vector<std::string> sentences, int64_t startAt, Voice voice);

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
  const std::vector<Sentence>& SaidSentences() const { return saidSentences; }

 private:
  std::vector<std::string> sentences;
  Voice voice;
  int64_t startAt;
  int64_t nextAt;
  size_t sentence = 0;
  bool sentenceBegun = false;
  std::vector<int16_t> audio;
  size_t frame = 0;
  std::string said;
  std::vector<Sentence> saidSentences;
  bool finished = false;
};

}  // namespace devserver
