/*
 * Checks the parts that turn settings and a model's streamed text into a spoken reply, each called
 * directly with no server running. ChatStream takes raw stream text and hands out whole sentences,
 * SentenceSplitter cuts text at its marks, SpokenReply puts sentences and their voices on a
 * timeline, and the rest covers audio bytes, settings and outgoing requests. Times are plain
 * millisecond numbers passed in, so no test waits for real time. The splitter, the stream and the
 * reply keep state between calls, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ScriptedModelServer.h"
#include "devserver/agent/ChatStream.h"
#include "devserver/agent/ModelConfiguration.h"
#include "devserver/agent/ModelRequests.h"
#include "devserver/agent/SentenceSplitter.h"
#include "devserver/agent/SpokenReply.h"
#include "devserver/agent/WavFile.h"

namespace devserver {
namespace {

using Strings = std::vector<std::string>;

TEST(SentenceSplitterTest, ASentenceComesOutOnceItsMarkHasArrived) {
  // Pieces are cut where a mark could mislead: "？！" and "……" stay with their sentence, a closing
  // quote that arrives late is dropped, and the point in 3.5 ends nothing. A mark or blank text
  // with no words before it yields no sentence.
  const struct {
    Strings pieces;
    Strings sentences;  // as they came out, then what Flush left
  } cases[] = {
      {{"你好", "呀！", "今天", "怎么样？"}, {"你好呀！", "今天怎么样？"}},
      {{"真的吗？！", "”太好了……", "\n"}, {"真的吗？！", "太好了……"}},
      {{"Hello there. ", "It costs 3.5 yuan", ". Bye"},
       {"Hello there.", "It costs 3.5 yuan.", "Bye"}},
      {{"  \n", "。", "第一行\n第二行"}, {"第一行", "第二行"}},
      {{"没有句号"}, {"没有句号"}},
  };
  for (const auto& c : cases) {
    SentenceSplitter splitter;
    Strings out;
    for (const auto& piece : c.pieces) {
      for (auto& sentence : splitter.Feed(piece)) {
        out.push_back(sentence);
      }
    }
    if (auto rest = splitter.Flush()) {
      out.push_back(*rest);
    }
    EXPECT_EQ(out, c.sentences) << c.pieces[0];
  }
  SentenceSplitter splitter;
  EXPECT_TRUE(splitter.Feed("你好").empty()) << "nothing before the mark";
  // The piece holds the mark and the start of another sentence: 你好。 comes out at once and 再 stays
  // behind in the splitter.
  EXPECT_EQ(splitter.Feed("。再"), Strings{"你好。"}) << "the sentence does not wait for more";
}

TEST(ChatStreamTest, ReadsTheSameRepliesWhereverTheStreamIsCut) {
  // Events that carry no text are mixed in: a comment, a delta with just a role and CRLF line
  // ends, and an empty choices list. They must add nothing and must not fail the stream.
  const std::string stream = ": comment\n\n" + testing::ScriptedModelServer::Chunk("你好") +
                             "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\r\n\r\n" +
                             testing::ScriptedModelServer::Chunk("！我在。") +
                             "data: {\"choices\":[]}\n\n" + "data: [DONE]\n\n";
  // Each cut is a byte position, so some fall inside a UTF-8 character or a JSON text. Cuts at 0
  // and at the full size feed an empty piece, which must be accepted even after [DONE].
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    ChatStream chat;
    Strings sentences;
    ASSERT_TRUE(chat.Feed(stream.substr(0, cut), sentences));
    ASSERT_TRUE(chat.Feed(stream.substr(cut), sentences));
    EXPECT_EQ(sentences, (Strings{"你好！", "我在。"})) << cut;
    EXPECT_TRUE(chat.Ended());
  }
  for (const char* broken : {"data: {\"choices\": [\n\n", "data: [1]\n\n",
                             "data: {\"choices\":[{\"delta\":{\"content\":5}}]}\n\n"}) {
    ChatStream chat;
    Strings sentences;
    EXPECT_FALSE(chat.Feed(broken, sentences)) << broken;
  }
  ChatStream finished;
  Strings sentences;
  ASSERT_TRUE(finished.Feed(
      "data: {\"choices\":[{\"delta\":{\"content\":\"好\"},\"finish_reason\":\"stop\"}]}\n\n",
      sentences));
  EXPECT_TRUE(finished.Ended()) << "a finish reason ends the reply too";
  // 好 has no mark, so it is held back in Rest rather than handed out as a sentence.
  EXPECT_EQ(finished.Rest(), "好");
}

TEST(WavFileTest, RoundTripsAndMixesStereoDown) {
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
  const auto clip = WavFile::Decode(WavFile::Encode(samples, 16000));
  ASSERT_TRUE(clip.has_value());
  EXPECT_EQ(clip->sampleRate, 16000);
  EXPECT_EQ(clip->samples, samples);

  // A stereo file with a chunk before "fmt " and its data size left open, as streams write it.
  std::string stereo = WavFile::Encode({100, 300, -50, -150}, 24000);
  // The offsets are those of a plain 44-byte header, so both patches come before the insert, which
  // moves everything from byte 12 on along by ten.
  stereo[22] = 2;                                 // channels
  stereo.replace(40, 4, std::string(4, '\xff'));  // data size unknown
  stereo.insert(12, std::string("LIST\x02\0\0\0ab", 10));
  const auto mixed = WavFile::Decode(stereo);
  ASSERT_TRUE(mixed.has_value());
  // Each left and right pair becomes its mean: (100 + 300) / 2 = 200 and (-50 - 150) / 2 = -100.
  EXPECT_EQ(mixed->samples, (std::vector<int16_t>{200, -100}));
  for (const std::string& bad : {std::string("RIFF"), std::string("not a wav file at all"),
                                 WavFile::Encode({1}, 8000).replace(34, 1, "\x08")}) {
    EXPECT_FALSE(WavFile::Decode(bad).has_value());
  }
}

TEST(ModelConfigurationTest, EnvironmentAndFlagsSetTheSameThingsAndNeverQuoteAValue) {
  const auto folder = std::filesystem::temp_directory_path() / "agent-config-test";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the key is on disk before the
  // settings are read. Its line end must not become part of the key.
  std::ofstream(folder / "key") << "key-from-file\n";
  std::map<std::string, std::string> environment = {
      {"COMPANION_AGENT_CHAT_URL", "http://127.0.0.1:8000/v1"},
      {"COMPANION_AGENT_CHAT_MODEL", "local-chat"},
      {"COMPANION_AGENT_STT_URL", "http://127.0.0.1:8001/v1"},
      {"COMPANION_AGENT_TTS_URL", ""},
      {"COMPANION_AGENT_API_KEY_FILE", (folder / "key").string()},
      {"COMPANION_AGENT_HISTORY", "6"},
      {"COMPANION_AGENT_TIMEOUT_MS", "soon-secret"},
  };
  // Works like getenv, null for an unset name. The map is captured by reference, so the second
  // read sees the key added further down.
  const auto lookup = [&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
  AgentSettings::Models models;
  const auto problems = ModelConfiguration::FromEnvironment(lookup, models);
  EXPECT_EQ(models.chatUrl, "http://127.0.0.1:8000/v1");
  EXPECT_EQ(models.chatModel, "local-chat");
  EXPECT_EQ(models.transcriptionUrl, "http://127.0.0.1:8001/v1");
  EXPECT_FALSE(models.Speaks()) << "an empty variable is unset";
  EXPECT_EQ(models.apiKey, "key-from-file");
  EXPECT_EQ(models.historyMessages, 6);
  // A timeout that is no number leaves the default in place and is reported as a problem.
  EXPECT_EQ(models.timeout, AgentSettings::Models{}.timeout);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("COMPANION_AGENT_TIMEOUT_MS"), std::string::npos);
  EXPECT_EQ(problems[0].find("soon-secret"), std::string::npos);

  environment["COMPANION_AGENT_API_KEY"] = "key-direct";
  EXPECT_TRUE(ModelConfiguration::FromEnvironment(lookup, models).size() == 1u);
  EXPECT_EQ(models.apiKey, "key-direct") << "a key given directly wins";

  // An empty string means the flag was taken and its value stored; no value at all, as for the
  // last flag here, means the name is not one of these flags.
  EXPECT_EQ(ModelConfiguration::TakeFlag("--agent-tts-url", "http://[::1]:9/v1", models), "");
  EXPECT_EQ(models.speechUrl, "http://[::1]:9/v1");
  EXPECT_EQ(ModelConfiguration::TakeFlag("--agent-timeout-ms", "250", models), "");
  EXPECT_EQ(models.timeout, std::chrono::milliseconds(250));
  EXPECT_NE(ModelConfiguration::TakeFlag("--agent-history", "-1", models), "");
  EXPECT_NE(
      ModelConfiguration::TakeFlag("--agent-api-key-file", (folder / "none").string(), models), "");
  EXPECT_FALSE(ModelConfiguration::TakeFlag("--agent-api-key", "key-x", models).has_value())
      << "no flag takes the key itself";
  std::filesystem::remove_all(folder);
}

TEST(ModelRequestsTest, EndpointsJoinTheBaseAndAKeylessRequestHasNoAuthorization) {
  EXPECT_EQ(ModelRequests::Endpoint("http://h:1/v1/", "/chat/completions"),
            "http://h:1/v1/chat/completions");
  AgentSettings::Models models;
  models.chatUrl = "http://h:1/v1";
  const auto request = ModelRequests::Chat(models, {}, "你好");
  for (const auto& [name, value] : request.headers) {
    EXPECT_NE(name, "Authorization");
  }
  EXPECT_EQ(nlohmann::json::parse(request.body).count("model"), 0u) << "no model named";
}

TEST(SpokenReplyTest, AnOpenReplyShowsEachSentenceWhenDueAndWaitsForWhatHasNotArrived) {
  const std::vector<int16_t> twoFrames(2 * 960, 7);
  SpokenReply reply(1000);
  EXPECT_EQ(reply.NextAt(), SpokenReply::kNever) << "nothing to say yet";
  reply.Add("一。", 1010);
  ASSERT_EQ(reply.NextAt(), 1010);
  EXPECT_EQ(reply.StartedAt(), 1010) << "it starts with its first words";
  auto step = reply.Next();
  EXPECT_EQ(step.subtitle, "一。") << "shown before its voice has arrived";
  EXPECT_EQ(reply.NextAt(), SpokenReply::kNever);
  reply.Add("二。", 1015);
  reply.SetVoice(0, twoFrames, 1030);
  EXPECT_EQ(reply.NextAt(), 1030);
  EXPECT_EQ(reply.Next().frame.size(), 960u);
  EXPECT_EQ(reply.Next().frame.size(), 960u);
  // At 48000 samples a second a 960-sample frame lasts 20 ms, so two frames from 1030 end at 1070.
  // The second sentence, added at 1015, waits for that.
  EXPECT_EQ(reply.NextAt(), 1070);
  step = reply.Next();
  EXPECT_EQ(step.subtitle, "二。") << "the next sentence once the voice before it played out";
  EXPECT_EQ(step.at, 1070);
  // An empty voice still counts as arrived: the sentence has nothing to play and the reply moves
  // past it.
  reply.SetVoice(1, {}, 1080);
  reply.Next();
  EXPECT_EQ(reply.NextAt(), SpokenReply::kNever) << "open: more may come";
  reply.Close(1200);
  EXPECT_EQ(reply.NextAt(), 1200);
  EXPECT_TRUE(reply.Next().end);
  EXPECT_EQ(reply.Said(), "一。二。");
}

}  // namespace
}  // namespace devserver
