/*
 * Runs the agent in a room from the app's side: a test joins, sends chat messages or publishes
 * audio, then compares the agent's messages, the stored history and the profile with what the app
 * should see. Stages arrive as conv 1 to 5: 1 when speech is heard, 2 for thinking, 3 for
 * speaking, 4 for an interrupted reply and 5 for a finished one, while subv messages carry the
 * sentences. The think time follows the fixture's clock, which the tests move, but messages and
 * audio travel in real time. A test that interrupts therefore waits for a message before it moves
 * the clock or speaks again.
 */
#include <algorithm>

#include "AgentRoomFixture.h"
#include "platform/audio/SpeechLikeAudio.h"

namespace devserver::testing {
namespace {

using Strings = std::vector<std::string>;

// Samples at 48000 a second, so 0.5 s is 24000 zeros.
std::vector<int16_t> Silence(double seconds) {
  return std::vector<int16_t>(static_cast<size_t>(seconds * 48000), 0);
}

std::vector<int16_t> Speech(double seconds, uint32_t seed = 1) {
  return platform::SpeechLikeAudio::Generate(seconds, seed);
}

std::vector<int16_t> Joined(std::initializer_list<std::vector<int16_t>> parts) {
  std::vector<int16_t> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

class RoomAgentTest : public AgentRoomFixture {
 protected:
  // The agent's messages of one kind.
  std::vector<nlohmann::json> Kind(const std::string& type) const {
    std::vector<nlohmann::json> found;
    for (const auto& message : FromAgent()) {
      if (message.at("msg_type") == type) {
        found.push_back(message);
      }
    }
    return found;
  }
  // A subtitle keeps its time inside the first entry of its data array, unlike a text_update,
  // which has it at the top level.
  static int64_t Timestamp(const nlohmann::json& subtitle) {
    return subtitle.at("data").at(0).at("timestamp");
  }
  // Read through the profile request with the user's own token, so it shows the value the app
  // would get.
  int64_t Onboarding() {
    return Get("/api/auth/user/profile_by_token?user_id=" + std::to_string(user.userId), user.token)
        .body.at("onboarding");
  }
  // Polls in real time for up to 5 s without moving the clock, because the audio reaches the app
  // on its own schedule.
  bool HeardAtLeast(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (app->SecondsHeard() < seconds) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
};

TEST_F(RoomAgentTest, ATypedTextGetsThinkingThenASubtitlePerSentenceSpokenThenDone) {
  JoinAsApp();
  SendChat("chat_form", "text");
  SendChat("text_chat", "你好");
  ASSERT_TRUE(AdvanceUntilAgentSent("conv 5"));

  EXPECT_EQ(ShortFromAgent(), (Strings{"conv 2", "conv 3", "subv 你好呀！",
                                       "subv 很高兴见到你，今天想聊点什么？", "conv 5"}));
  // In order these are conv 2, conv 3 and conv 5, so index 1 is the start of speaking and index 2
  // the end of the reply.
  const auto stages = Kind("conv");
  const auto subtitles = Kind("subv");
  ASSERT_EQ(subtitles.size(), 2u);
  for (const auto& subtitle : subtitles) {
    EXPECT_EQ(subtitle.at("data").at(0).at("userId"), "bot");
  }
  EXPECT_GE(stages[1].at("EventTime").get<int64_t>(),
            stages[0].at("EventTime").get<int64_t>() + kThinkTime.count())
      << "the reply comes after the think time";
  EXPECT_EQ(Timestamp(subtitles[0]), stages[1].at("EventTime")) << "the first words with conv 3";
  // Each sentence waits for the voice of the one before it.
  EXPECT_GE(Timestamp(subtitles[1]), Timestamp(subtitles[0]) + 500);
  // The end waits for the last sentence's voice too, not just for its subtitle.
  EXPECT_GT(stages[2].at("EventTime").get<int64_t>(), Timestamp(subtitles[1]) + 500);
  EXPECT_TRUE(HeardAtLeast(1.5)) << "the reply is spoken into the room";

  // Both sides are kept, newest first; each sentence is its own message, as its bubble was,
  // with its subtitle's time.
  EXPECT_EQ(StoredLines(),
            (Strings{"agent: 很高兴见到你，今天想聊点什么？", "agent: 你好呀！", "user: 你好"}));
  // Newest first, so message 0 is the second sentence and message 1 the first.
  const auto messages = History().body.at("data").at("messages");
  EXPECT_EQ(messages.at(0).at("created_at"), Timestamp(subtitles[1]));
  EXPECT_EQ(messages.at(1).at("created_at"), Timestamp(subtitles[0]));
}

TEST_F(RoomAgentTest, ANewTextMidReplyInterruptsItAndTheReplyKeepsThePartSaid) {
  JoinAsApp();
  SendChat("text_chat", "你叫什么名字");
  // The think time runs from conv 2. Moving the clock before that message could use the time up
  // before the agent has begun to count it.
  ASSERT_TRUE(WaitUntilAgentSent("conv 2"));
  // Just the think time: the reply begins, and the first sentence is still being spoken.
  clock->Advance(kThinkTime);
  ASSERT_TRUE(WaitUntilAgentSent("subv 我叫小伴。"));
  // The clock has not moved since the subtitle, so this text arrives while the first sentence is
  // still being spoken.
  SendChat("text_chat", "谢谢");
  ASSERT_TRUE(WaitUntilAgentSent("text_update 我叫小伴。"));
  ASSERT_TRUE(AdvanceUntilAgentSent("conv 5"));

  // The interrupted turn closes with conv 4 and the rewrite and has no conv 5; the next turn then
  // starts from conv 2 again.
  EXPECT_EQ(ShortFromAgent(),
            (Strings{"conv 2", "conv 3", "subv 我叫小伴。", "conv 4", "text_update 我叫小伴。",
                     "conv 2", "conv 3", "subv 不客气！", "subv 能帮上你我很开心。", "conv 5"}));
  const auto update = Kind("text_update").at(0);
  const int64_t interrupted = Timestamp(Kind("subv").at(0));
  EXPECT_EQ(update.at("timestamp"), interrupted) << "names the interrupted reply's first words";
  // The interrupted reply is kept as the app rewrote it, one message; the next one by sentence.
  EXPECT_EQ(StoredLines(), (Strings{"agent: 能帮上你我很开心。", "agent: 不客气！", "user: 谢谢",
                                    "agent: 我叫小伴。", "user: 你叫什么名字"}));
  // Index 3 is the interrupted reply, behind the two newer sentences and the user's 谢谢. It keeps
  // the time of its first words, not of the interruption.
  EXPECT_EQ(History().body.at("data").at("messages").at(3).at("created_at"), interrupted);
}

// Cut off in its second sentence, a reply is one bubble live (the rewrite names both
// sentences), and so one message in the history.
TEST_F(RoomAgentTest, AReplyInterruptedAfterTwoSentencesIsKeptAsOneMessage) {
  JoinAsApp();
  SendChat("text_chat", "你好");
  ASSERT_TRUE(AdvanceUntilAgentSent("subv 很高兴见到你，今天想聊点什么？"));
  SendChat("text_chat", "再见");
  ASSERT_TRUE(WaitUntilAgentSent("text_update 你好呀！很高兴见到你，今天想聊点什么？"));
  ASSERT_TRUE(AdvanceUntilAgentSent("bot_exit"));

  EXPECT_EQ(StoredLines(),
            (Strings{"agent: 好的，再见！期待下次和你聊天。", "user: 再见",
                     "agent: 你好呀！很高兴见到你，今天想聊点什么？", "user: 你好"}));
  // The joined message takes the first sentence's time, though the cut came in the second.
  EXPECT_EQ(History().body.at("data").at("messages").at(2).at("created_at"),
            Timestamp(Kind("subv").at(0)));
}

TEST_F(RoomAgentTest, GoodbyeEndsWithAFarewellAndTheAgentsExit) {
  JoinAsApp();
  SendChat("text_chat", "再见");
  ASSERT_TRUE(AdvanceUntilAgentSent("bot_exit"));

  EXPECT_EQ(ShortFromAgent(), (Strings{"conv 2", "conv 3", "subv 好的，再见！期待下次和你聊天。",
                                       "conv 5", "bot_exit"}));
  // The exit message and the actual leaving are separate events, so the peer count is waited for.
  // The one peer left is the app.
  EXPECT_TRUE(AdvanceUntil([&] { return rooms.PeerCount(roomId) == 1; })) << "the agent left";
  EXPECT_EQ(StoredLines(), (Strings{"agent: 好的，再见！期待下次和你聊天。", "user: 再见"}));
  EXPECT_EQ(Onboarding(), 0) << "only an onboarding conversation completes onboarding";
}

TEST_F(RoomAgentTest, TheOnboardingGreetingWaitsForTheHistoryAnswerAndCompletesOnboarding) {
  JoinAsApp(true);
  for (int i = 0; i < 100; ++i) {  // two seconds of the clock
    clock->Advance(std::chrono::milliseconds(20));
    // The short real sleep lets the agent's threads react to each step of the clock, so a greeting
    // sent too early would be seen by the check below.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(FromAgent().empty()) << "nothing before the app has loaded its history";
  EXPECT_EQ(Onboarding(), 0);

  // Taken before the request, so it is no later than the answer itself. The History call is what
  // sets the greeting going, and the think time is counted from there.
  const int64_t answeredAt = clock->NowMilliseconds();
  ASSERT_TRUE(History().body.at("data").at("messages").empty());
  ASSERT_TRUE(AdvanceUntilAgentSent("bot_exit"));

  // No conv 2 here, since no user turn comes first, and the agent leaves without being told
  // goodbye.
  EXPECT_EQ(ShortFromAgent(),
            (Strings{"conv 3", "subv 你好，我是小伴！", "subv 很高兴认识你，以后我会一直陪着你。",
                     "subv 想聊天的时候，随时来找我吧。", "conv 5", "bot_exit"}));
  EXPECT_GE(Timestamp(Kind("subv").at(0)), answeredAt + kThinkTime.count());
  EXPECT_EQ(Onboarding(), 1);
  EXPECT_EQ(StoredLines(),
            (Strings{"agent: 想聊天的时候，随时来找我吧。",
                     "agent: 很高兴认识你，以后我会一直陪着你。", "agent: 你好，我是小伴！"}))
      << "the greeting is kept as the agent's, a message per sentence";
}

TEST_F(RoomAgentTest, SpeechInVoiceModeMakesATurnAndSpeakingAgainInterruptsTheReply) {
  JoinAsApp();
  // In text mode the user's stream makes no turns.
  ASSERT_TRUE(app->PublishAudio(Joined({Silence(0.5), Speech(1.0), Silence(1.5)})));
  // Nothing is expected, so there is no message to wait for; the pause gives a wrong turn real
  // time to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(FromAgent().empty());

  SendChat("chat_form", "audio");
  // Gives the change of mode time to reach the agent before the audio does; speech handled in text
  // mode would make no turn.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(app->PublishAudio(Joined({Silence(0.5), Speech(2.0), Silence(2.5)})));
  // The pause that ends the turn is counted in the stream's own time, not the clock's.
  ASSERT_TRUE(WaitUntilAgentSent("conv 2"));
  clock->Advance(kThinkTime);
  ASSERT_TRUE(WaitUntilAgentSent("subv 嗯，我在听。"));
  // The clip before it ended in 2.5 s of silence, so this one can begin with speech at once. Its
  // own closing silence ends the second turn.
  ASSERT_TRUE(app->PublishAudio(Joined({Speech(1.0, 2), Silence(2.5)})));
  ASSERT_TRUE(WaitUntilAgentSent("text_update 嗯，我在听。"));
  ASSERT_TRUE(AdvanceUntilAgentSent("conv 5"));

  // The second speech first stops the reply, conv 4 and then the rewrite, and only then opens its
  // own turn with conv 1.
  EXPECT_EQ(ShortFromAgent(), (Strings{"conv 1", "conv 2", "conv 3", "subv 嗯，我在听。", "conv 4",
                                       "text_update 嗯，我在听。", "conv 1", "conv 2", "conv 3",
                                       "subv 嗯，我在听。", "subv 你说的我都记下了。", "conv 5"}));
  EXPECT_TRUE(HeardAtLeast(1.0));
  // Speech is not transcribed: only the agent's side is kept.
  EXPECT_EQ(StoredLines(),
            (Strings{"agent: 你说的我都记下了。", "agent: 嗯，我在听。", "agent: 嗯，我在听。"}));
}

}  // namespace
}  // namespace devserver::testing
