/*
 * Runs the agent in a real room against a scripted model server and checks both ends: what the app
 * receives and what the model was asked. A test queues answers per path with Script, sends typed
 * text or audio as the app, then moves the clock until the agent's closing "conv 5". The small
 * fixtures differ in which model services are switched on and in the time-out; their constructors
 * set flags that SetUp turns into settings. Failures are expected to end in the rule replies, with
 * the agent still in the room.
 */
#include <algorithm>
#include <cmath>

#include "AgentRoomFixture.h"
#include "ScriptedModelServer.h"
#include "devserver/agent/WavFile.h"
#include "platform/audio/SpeechLikeAudio.h"

namespace devserver::testing {
namespace {

using Strings = std::vector<std::string>;
using Model = ScriptedModelServer;

constexpr const char* kKey = "key-test-7f3a9c";
// The settings receive just the server's base URL; these paths are how scripted answers are queued
// and recorded requests are picked out.
constexpr const char* kChat = "/v1/chat/completions";
constexpr const char* kTranscription = "/v1/audio/transcriptions";
constexpr const char* kSpeech = "/v1/audio/speech";
// The rule reply to "你好", what a failed turn falls back to.
const Strings kRuleGreeting = {"conv 2", "conv 3", "subv 你好呀！",
                               "subv 很高兴见到你，今天想聊点什么？", "conv 5"};

// The agent with a chat model (and, when a test asks, transcription and speech) on a scripted
// server of its own.
class ModelAgentTest : public AgentRoomFixture {
 protected:
  void SetUp() override {
    // Has to be set before the base SetUp, which builds the server with these settings. The model
    // server is a member, so its URL is already available by then.
    models = [this](AgentSettings::Models& settings) {
      settings.chatUrl = model.BaseUrl();
      settings.chatModel = "companion-test";
      settings.apiKey = kKey;
      settings.persona = "你是测试用的陪伴者。";
      // The bound includes the text being answered: with three, a request carries two earlier
      // messages and the new one.
      settings.historyMessages = 3;
      if (timeout) {
        settings.timeout = *timeout;
      }
      if (transcribes) {
        settings.transcriptionUrl = model.BaseUrl();
      }
      if (speaks) {
        settings.speechUrl = model.BaseUrl();
        settings.speechVoice = "warm";
      }
    };
    AgentRoomFixture::SetUp();
  }

  // The agent's messages from the `from`-th on, in short.
  Strings ShortSince(size_t from) const {
    // The clamp keeps the start within the list when fewer than `from` messages have arrived,
    // which gives an empty result.
    const Strings all = ShortFromAgent();
    return Strings(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  }
  // A turn of typed text answered whole: the agent's messages for it.
  Strings TypedTurn(const std::string& text) {
    // Counted before sending, so a "conv 5" left from an earlier turn does not end the wait. If
    // the wait times out, the test is marked failed and the messages that did arrive are returned
    // for the caller's comparison to show.
    const size_t before = ShortFromAgent().size();
    SendChat("text_chat", text);
    EXPECT_TRUE(AdvanceUntil([&] {
      const Strings since = ShortSince(before);
      return std::find(since.begin(), since.end(), "conv 5") != since.end();
    }));
    return ShortSince(before);
  }
  std::vector<Model::Request> RequestsTo(const std::string& path) {
    std::vector<Model::Request> found;
    for (auto& request : model.Requests()) {
      if (request.path == path) {
        found.push_back(std::move(request));
      }
    }
    return found;
  }
  // Neither the server's own log nor the process log holds `secret`.
  void ExpectNowhereInTheLogs(const std::string& secret) {
    for (const std::string& line : ServerLines()) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    EXPECT_FALSE(log->Contains(secret));
  }
  // The clock has to move while waiting, since the agent paces its audio by it.
  bool HeardAtLeast(double seconds) {
    return AdvanceUntil([&] { return app->SecondsHeard() >= seconds; });
  }

  Model model;
  // Empty leaves the settings' own time-out in place.
  std::optional<std::chrono::milliseconds> timeout;
  bool transcribes = false;
  bool speaks = false;
};

// A time-out short enough for a test to wait out.
class ModelFailureTest : public ModelAgentTest {
 protected:
  // Set in the constructor because googletest constructs the fixture before it calls SetUp, where
  // the value is read.
  ModelFailureTest() { timeout = std::chrono::milliseconds(1000); }
};
class TranscribingAgentTest : public ModelAgentTest {
 protected:
  TranscribingAgentTest() { transcribes = true; }
};
class SpeakingAgentTest : public ModelAgentTest {
 protected:
  SpeakingAgentTest() { speaks = true; }
};

TEST_F(ModelAgentTest, AStreamedReplyIsASubtitlePerSentenceTheFirstBeforeTheStreamEnds) {
  JoinAsApp();
  // Earlier conversation: the oldest is beyond the history bound of three.
  server->AddMessage(user.userId, "最早的一句", true);
  server->AddMessage(user.userId, "我喜欢猫", true);
  server->AddMessage(user.userId, "猫很可爱！", false);
  // The stream is held after two pieces, “你好” and “呀！”, which together make exactly the first
  // sentence. The other three arrive after Release and join into the second.
  model.Script(kChat, Model::Stream({"你好", "呀！", "今天", "过得", "怎么样？"}, 2));
  SendChat("text_chat", "你好");

  // The clock stands still: the first sentence goes out as soon as it has arrived.
  ASSERT_TRUE(WaitUntilAgentSent("subv 你好呀！"));
  EXPECT_EQ(model.StreamsEnded(), 0) << "the stream is still held";
  EXPECT_EQ(ShortFromAgent(), (Strings{"conv 2", "conv 3", "subv 你好呀！"}));
  model.Release();
  ASSERT_TRUE(AdvanceUntilAgentSent("conv 5"));
  EXPECT_EQ(ShortFromAgent(),
            (Strings{"conv 2", "conv 3", "subv 你好呀！", "subv 今天过得怎么样？", "conv 5"}));
  EXPECT_TRUE(HeardAtLeast(0.5)) << "each sentence is spoken";
  const Strings stored = StoredLines();  // newest first, a message per sentence
  ASSERT_GE(stored.size(), 2u);
  EXPECT_EQ(stored[0], "agent: 今天过得怎么样？");
  EXPECT_EQ(stored[1], "agent: 你好呀！");

  const auto chats = RequestsTo(kChat);
  ASSERT_EQ(chats.size(), 1u);
  EXPECT_EQ(chats[0].Header("Authorization"), std::string("Bearer ") + kKey);
  const auto body = nlohmann::json::parse(chats[0].body);
  EXPECT_EQ(body.at("model"), "companion-test");
  EXPECT_EQ(body.at("stream"), true);
  // The persona leads as the system message, then stored messages follow oldest first, the user's
  // as "user" and the agent's as "assistant". Of the four candidates the last three remain, and
  // the new text appears once, at the end.
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"role": "system", "content": "你是测试用的陪伴者。"},
    {"role": "user", "content": "我喜欢猫"},
    {"role": "assistant", "content": "猫很可爱！"},
    {"role": "user", "content": "你好"}])");
  EXPECT_EQ(body.at("messages"), expected);
  ExpectNowhereInTheLogs(kKey);
}

TEST_F(ModelFailureTest, AFailedModelTurnIsAnsweredByTheRulesAndTheRoomStays) {
  JoinAsApp();
  const struct {
    const char* name;
    Model::Answer answer;
  } cases[] = {
      {"a server error", Model::Fixed(500, R"({"error":{"message":"overloaded"}})")},
      {"a refused key", Model::Fixed(401, R"({"error":{"message":"bad key"}})")},
      {"malformed JSON", Model::Fixed(200, "data: {\"choices\": [\n\n", "text/event-stream")},
      {"a stream cut mid-sentence", Model::Cut({"今天", "天气"})},
      {"a server that never answers", Model::Silent()},
      {"an answer of 10 MB", Model::Fixed(200, std::string(10 * 1024 * 1024, 'x'), "text/plain")},
      {"an empty reply", Model::Stream({})},
  };
  // All cases share one room and one agent, so each also shows that the failure before it left the
  // agent able to answer. The cut stream stops before any sentence is complete, so no model
  // subtitle precedes the rule reply. The empty reply is a successful answer with nothing to say,
  // and it counts as a failure too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t warnings = ServerLogCount("chat model");
    model.Script(kChat, c.answer);
    EXPECT_EQ(TypedTurn("你好"), kRuleGreeting);
    EXPECT_EQ(ServerLogCount("chat model"), warnings + 1) << "one line for the failure";
    EXPECT_EQ(rooms.PeerCount(roomId), 2) << "the agent is still there";
  }
  // And the next turn goes to the model again.
  model.Script(kChat, Model::Stream({"我在。"}));
  EXPECT_EQ(TypedTurn("你好"), (Strings{"conv 2", "conv 3", "subv 我在。", "conv 5"}));
  ExpectNowhereInTheLogs(kKey);
  // This is a substring search, so it also rules out a line that quotes the rule reply “你好呀！”.
  ExpectNowhereInTheLogs("你好");
}

TEST_F(ModelAgentTest, ATextMidReplyCancelsTheStreamAndTheServerSeesItClosed) {
  JoinAsApp();
  // Answers for one path are used in the order they were queued. The first is held after “我叫小伴。”
  // and is not released, so the connection closes because the agent drops it, not because the
  // reply ran out.
  model.Script(kChat, Model::Stream({"我叫", "小伴。", "很高兴", "认识你。"}, 2));
  model.Script(kChat, Model::Stream({"不客气！"}));
  SendChat("text_chat", "你叫什么");
  ASSERT_TRUE(WaitUntilAgentSent("subv 我叫小伴。"));
  SendChat("text_chat", "谢谢");
  EXPECT_TRUE(model.WaitUntilClientClosed());
  ASSERT_TRUE(AdvanceUntilAgentSent("conv 5"));

  // The interrupted turn ends with "conv 4" and a text_update holding what was said; the unsent
  // “很高兴认识你。” appears neither here nor in the stored conversation.
  EXPECT_EQ(ShortFromAgent(),
            (Strings{"conv 2", "conv 3", "subv 我叫小伴。", "conv 4", "text_update 我叫小伴。",
                     "conv 2", "conv 3", "subv 不客气！", "conv 5"}));
  EXPECT_EQ(StoredLines(),
            (Strings{"agent: 不客气！", "user: 谢谢", "agent: 我叫小伴。", "user: 你叫什么"}));
}

TEST_F(TranscribingAgentTest, SpeechIsTranscribedIntoTheUsersBubbleThenAnswered) {
  JoinAsApp();
  // The spaces around the text are there to be trimmed: the bubble, checked below, has none. The
  // second transcription answer, an error, waits for the second spoken turn.
  model.Script(kTranscription, Model::Fixed(200, R"({"text":" 今天天气怎么样 "})"));
  model.Script(kChat, Model::Stream({"今天", "天气很好。"}));
  model.Script(kTranscription, Model::Fixed(500, R"({"error":"down"})"));
  SendChat("chat_form", "audio");
  // At 48 kHz this is half a second of silence, 1.5 s of speech-like sound and two seconds of
  // silence. The closing silence lets the detector end the turn.
  std::vector<int16_t> speech(24000, 0);
  const auto voice = platform::SpeechLikeAudio::Generate(1.5, 3);
  speech.insert(speech.end(), voice.begin(), voice.end());
  speech.resize(speech.size() + 48000 * 2, 0);
  ASSERT_TRUE(app->PublishAudio(speech));
  ASSERT_TRUE(AdvanceUntilAgentSent("conv 5"));

  EXPECT_EQ(ShortFromAgent(), (Strings{"conv 1", "conv 2", "subv 今天天气怎么样", "conv 3",
                                       "subv 今天天气很好。", "conv 5"}));
  const auto heard = FromAgent().at(2).at("data").at(0);
  EXPECT_EQ(heard.at("userId"), std::to_string(user.userId)) << "the user's own bubble";
  EXPECT_EQ(StoredLines(), (Strings{"agent: 今天天气很好。", "user: 今天天气怎么样"}));
  const auto uploads = RequestsTo(kTranscription);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].Header("Authorization"), std::string("Bearer ") + kKey);
  EXPECT_NE(uploads[0].Header("Content-Type").find("multipart/form-data"), std::string::npos);
  const auto& form = uploads[0].form;
  ASSERT_EQ(form.count("file"), 1u);
  EXPECT_EQ(form.find("file")->second.filename, "speech.wav");
  EXPECT_EQ(form.find("language")->second.content, "zh");
  const auto clip = WavFile::Decode(form.find("file")->second.content);
  ASSERT_TRUE(clip.has_value());
  // The turn's speech as the detector cut it: its 1.5 s and the pause that ended it, no more.
  EXPECT_GE(clip->samples.size() / static_cast<double>(clip->sampleRate), 1.5);
  // The published audio lasts about 4 s, so an upload of everything heard would break this bound.
  EXPECT_LE(clip->samples.size() / static_cast<double>(clip->sampleRate), 3.0);
  EXPECT_EQ(RequestsTo(kChat).at(0).body.find("今天天气怎么样") != std::string::npos, true);

  // A failed transcription: the spoken turn's rule answer, and nothing stored as the user's.
  const size_t before = ShortFromAgent().size();
  ASSERT_TRUE(app->PublishAudio(speech));
  ASSERT_TRUE(AdvanceUntil([&] {
    const Strings since = ShortSince(before);
    return std::count(since.begin(), since.end(), "conv 5") == 1;
  }));
  EXPECT_EQ(ShortSince(before), (Strings{"conv 1", "conv 2", "conv 3", "subv 嗯，我在听。",
                                         "subv 你说的我都记下了。", "conv 5"}));
  // Counted over both turns: the successful transcription adds no such line.
  EXPECT_EQ(ServerLogCount("transcription"), 1u);
}

TEST_F(SpeakingAgentTest, ASpeechModelVoicesTheReply) {
  JoinAsApp();
  // Two seconds of a tone at 24 kHz: heard as two seconds in the room, at 48 kHz.
  std::vector<int16_t> tone(48000);
  for (size_t i = 0; i < tone.size(); ++i) {
    tone[i] =
        static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 24000));
  }
  model.Script(kChat, Model::Stream({"好的。"}));
  model.Script(kSpeech, Model::Fixed(200, WavFile::Encode(tone, 24000), "audio/wav"));
  SendChat("text_chat", "唱首歌");
  ASSERT_TRUE(AdvanceUntilAgentSent("conv 5"));
  EXPECT_EQ(ShortFromAgent(), (Strings{"conv 2", "conv 3", "subv 好的。", "conv 5"}));
  const auto conv = FromAgent();
  // Messages 1 and 3 are "conv 3" and "conv 5", the start and end of speaking. Samples played at
  // 48 kHz without resampling would last 1 s and fall short of the 2000 ms.
  EXPECT_GE(conv.at(3).at("EventTime").get<int64_t>() - conv.at(1).at("EventTime").get<int64_t>(),
            2000)
      << "the reply lasts as long as its voice";
  EXPECT_TRUE(HeardAtLeast(1.9));
  const auto speech = RequestsTo(kSpeech);
  // One sentence in the reply makes one speech request, with the sentence as its input.
  ASSERT_EQ(speech.size(), 1u);
  const auto body = nlohmann::json::parse(speech[0].body);
  EXPECT_EQ(body.at("input"), "好的。");
  EXPECT_EQ(body.at("voice"), "warm");
  EXPECT_EQ(speech[0].Header("Authorization"), std::string("Bearer ") + kKey);
}

}  // namespace
}  // namespace devserver::testing
