/*
 * Checks the agent's building blocks one at a time, with no room or server: the rule answers, the
 * reading of room messages, the pacing of a spoken reply and the speech engine. The pacing test
 * hands in its own start time and voice, so it can demand exact steps. Synthesized speech is real
 * engine output and is held to ranges of length and loudness instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <thread>

#include "devserver/agent/AgentMessages.h"
#include "devserver/agent/AgentReplies.h"
#include "devserver/agent/SpeechSynthesizer.h"
#include "devserver/agent/SpokenReply.h"
#include "platform/audio/AudioFormat.h"

namespace devserver {
namespace {

constexpr size_t kFrame = platform::AudioFormat::kFrameSamples;

TEST(AgentRepliesTest, RulesAnswerByKeywordInOrderAndEchoTheRest) {
  // Rule order shows in “你好吗？”: it also contains “你好”, so its own answer has to win over the plain
  // greeting. The last text matches no keyword and is echoed without its surrounding spaces and
  // line break.
  const struct {
    const char* text;
    std::vector<std::string> sentences;
  } cases[] = {
      {"你好", {"你好呀！", "很高兴见到你，今天想聊点什么？"}},
      {"你好吗？", {"我很好，谢谢关心！", "你最近怎么样？"}},
      {"你叫什么名字", {"我叫小伴。", "是陪你聊天的伙伴。"}},
      {"今天好累啊", {"辛苦啦。", "记得休息一下，喝杯水吧。"}},
      {"谢谢你", {"不客气！", "能帮上你我很开心。"}},
      {"  随便说说\n", {"你说：“随便说说”。", "我在认真听呢。"}},
  };
  for (const auto& c : cases) {
    const auto reply = AgentReplies::ForText(c.text, 0);
    EXPECT_EQ(reply.sentences, c.sentences) << c.text;
    EXPECT_FALSE(reply.farewell) << c.text;
  }
  const auto time = AgentReplies::ForText("现在几点了", 1'700'000'000'000);
  ASSERT_EQ(time.sentences.size(), 1u);
  // Just the shape is checked, one or two hour digits and two minute digits, so the test does not
  // depend on which hour the reply names.
  EXPECT_TRUE(std::regex_match(time.sentences[0], std::regex("现在是\\d{1,2}点\\d{2}分。")))
      << time.sentences[0];
  const auto bye = AgentReplies::ForText("你好，再见", 0);
  EXPECT_TRUE(bye.farewell) << "a goodbye wins over a greeting";
  EXPECT_EQ(bye.sentences.size(), 1u);
}

TEST(AgentMessagesTest, OnlyTypedTextsAndChatModesAreRead) {
  const auto typed = AgentMessages::Read(R"({"msg_type":"text_chat","content":"你好"})");
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(typed->type, "text_chat");
  EXPECT_EQ(typed->content, "你好");
  EXPECT_EQ(AgentMessages::Read(R"({"msg_type":"chat_form","content":"audio"})")->content, "audio");
  // Refused in turn: text that is not JSON, a type outside the two above, content that is a
  // number, a missing type, and JSON that is not an object.
  for (const char* other :
       {"你好", R"({"msg_type":"subv","content":"x"})", R"({"msg_type":"text_chat","content":5})",
        R"({"content":"x"})", R"(["text_chat"])"}) {
    EXPECT_FALSE(AgentMessages::Read(other).has_value()) << other;
  }
}

// Sentences of 3 and 2 frames: each subtitle as its voice begins, frames 20 ms apart, the end
// once the last frame has played out.
TEST(SpokenReplyTest, SubtitlesAndFramesArePacedByTheVoice) {
  // The first voice is 10 samples short of three frames, which forces padding; the second fills
  // two frames exactly, so no empty frame may follow it.
  auto voice = [](const std::string& sentence) {
    return std::vector<int16_t>(sentence == "一。" ? 3 * kFrame - 10 : 2 * kFrame, 100);
  };
  SpokenReply reply({"一。", "二。"}, 1000, voice);
  EXPECT_FALSE(reply.Begun());
  std::vector<std::string> steps;
  while (!reply.Finished()) {
    const SpokenReply::Step step = reply.Next();
    std::string what = std::to_string(step.at) + " ";
    if (step.subtitle) {
      what += *step.subtitle;
    } else if (!step.frame.empty()) {
      EXPECT_EQ(step.frame.size(), kFrame) << "a short last frame is padded";
      what += "frame";
    } else if (step.end) {
      what += "end";
    }
    steps.push_back(what);
    // A sentence counts as said once its subtitle is out, before its first frame. Its time is the
    // start plus the first sentence's three frames: 1000 + 3 * 20 = 1060.
    if (step.subtitle && *step.subtitle == "二。") {
      EXPECT_EQ(reply.Said(), "一。二。");
      ASSERT_EQ(reply.SaidSentences().size(), 2u);
      EXPECT_EQ(reply.SaidSentences()[1].text, "二。");
      EXPECT_EQ(reply.SaidSentences()[1].at, 1060);
    }
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"1000 一。", "1000 frame", "1020 frame", "1040 frame",
                                             "1060 二。", "1060 frame", "1080 frame", "1100 end"}));
  EXPECT_TRUE(reply.Begun());
  EXPECT_EQ(reply.StartedAt(), 1000);
}

// Root mean square, the loudness measure used below: a constant 100 gives 100. The sum is a double
// because squares of int16_t samples would soon overflow an int.
double Rms(const std::vector<int16_t>& samples) {
  double energy = 0;
  for (int16_t sample : samples) {
    energy += static_cast<double>(sample) * sample;
  }
  return samples.empty() ? 0 : std::sqrt(energy / static_cast<double>(samples.size()));
}

// The engine keeps its state in globals: callers on several threads at once each get a whole
// sentence. (Its output varies by a few samples from call to call, so lengths are compared.)
TEST(SpeechSynthesizerTest, MandarinSpeechAt48kHzFromEveryThread) {
  ASSERT_TRUE(SpeechSynthesizer::Available());
  const std::string text = "你好，很高兴见到你。";
  const std::vector<int16_t> alone = SpeechSynthesizer::Speak(text);
  const double seconds = static_cast<double>(alone.size()) / platform::AudioFormat::kSampleRate;
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 5.0);
  EXPECT_GT(Rms(alone), 300) << "heard, not silent";

  // Sized before the threads start: each thread holds a reference to its own element, which a
  // growing vector would invalidate.
  std::vector<std::vector<int16_t>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&result, &text] { result = SpeechSynthesizer::Speak(text); });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  for (const auto& result : results) {
    EXPECT_NEAR(static_cast<double>(result.size()), static_cast<double>(alone.size()),
                alone.size() * 0.01);
    EXPECT_NEAR(Rms(result), Rms(alone), Rms(alone) * 0.1);
  }
}

}  // namespace
}  // namespace devserver
