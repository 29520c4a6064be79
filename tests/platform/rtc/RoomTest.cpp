/*
 * Runs an engine and its rooms against a live RoomServer, with peers on the far side, and checks
 * what the app gets back. Control runs in one order: the engine is created, it makes a room, the
 * room joins with a token, and only then do sends succeed. Answers come two ways: calls return a
 * code at once, while left events and messages are queued and reach their handlers when the loop
 * steps. The tests therefore collect events in lefts and messages, and step the loop until the
 * awaited one is there.
 */
#include <string>
#include <thread>

#include "RawPeers.h"
#include "RoomFixture.h"
#include "platform/audio/SpeechLikeAudio.h"
#include "platform/log/Log.h"
#include "platform/rtc/SendJournal.h"

using namespace platform;
using namespace platform::rtc;
using namespace std::chrono_literals;

// The steps share one engine and one room, and each expectation rests on the state left by those
// before it, so their order matters.
TEST_F(RoomFixture, OperationsGiveTheResultsCallersRelyOn) {
  EXPECT_EQ(engine.CreateRoom("r"), nullptr) << "no engine yet";
  ASSERT_EQ(engine.Create(kApp, {}), Engine::kReady);
  Engine second;
  EXPECT_NE(second.Create(kApp, {}), 0) << "one engine per process";
  EXPECT_EQ(Engine::Current(), &engine);

  auto room = engine.CreateRoom("room-7");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(engine.CreateRoom("room-7"), nullptr) << "that id exists";
  EXPECT_LT(room->SendRoomMessage("early"), 0) << "not joined";

  struct JoinCase {
    const char* what;
    std::string token;
    std::string user;
  };
  // Each case differs from a valid join in one respect, and Join itself answers with a nonzero
  // result. A refusal must leave the room as it was, because the same room object joins with a
  // good token right after the loop.
  const JoinCase refused[] = {
      {"not a token", "nonsense", "7"},
      {"another app", Token("room-7", "7", 3600, "app-2"), "7"},
      {"another room", Token("room-8", "7"), "7"},
      {"another user", Token("room-7", "8"), "7"},
      {"expired", Token("room-7", "7", -1), "7"},
  };
  for (const JoinCase& c : refused) {
    EXPECT_NE(room->Join(c.token, {c.user, ""}, {}), 0) << c.what;
  }
  EXPECT_EQ(room->Join(Token("room-7", "7"), {"7", ""}, {}), Room::kJoining);
  EXPECT_NE(room->Join(Token("room-7", "7"), {"7", ""}, {}), 0) << "already joined";
  ASSERT_TRUE(StepUntil([&] { return server.PeerCount("room-7") == 1; }));
  // Results of zero or more are ids that grow from one send to the next; a negative result means
  // the message was not sent.
  const int64_t first = room->SendRoomMessage(R"({"a":1})");
  const int64_t next = room->SendRoomMessage(R"({"a":2})");
  EXPECT_GE(first, 0);
  EXPECT_GT(next, first);

  room->Destroy();
  EXPECT_LT(room->SendRoomMessage("after"), 0);
  EXPECT_NE(engine.CreateRoom("room-7"), nullptr) << "the id may be made again";
  // The journal outlives single rooms and tests, so it is read from its end. Failed sends are
  // entered too: the newest entry is "after" with its negative result, and the one before it is
  // the second JSON message with the id held in next.
  const auto& journal = SendJournal::Entries();
  ASSERT_GE(journal.size(), 4u);
  EXPECT_EQ(journal[journal.size() - 1].text, "after");
  EXPECT_LT(journal[journal.size() - 1].result, 0);
  EXPECT_EQ(journal[journal.size() - 2].result, next);

  // The test's own pointer keeps the room object alive past the release, so its state can still be
  // asked for.
  auto held = engine.CreateRoom("room-9");
  engine.Release();
  EXPECT_TRUE(held->IsDestroyed()) << "releasing the engine destroys its rooms";
  EXPECT_EQ(Engine::Current(), nullptr);
  EXPECT_EQ(second.Create(kApp, {}), 0) << "after a release another engine may be made";
  second.Release();
}

// A join asked for while the connection is still being made goes out the moment it opens, not
// when the main thread next runs a frame (no frame runs here).
TEST_F(RoomFixture, AJoinMadeBeforeTheConnectionOpensReachesTheServiceWithoutAFrame) {
  ASSERT_EQ(engine.Create(kApp, {}), Engine::kReady);
  auto room = engine.CreateRoom("room-7");
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->Join(Token("room-7", "7"), {"7", ""}, {}), Room::kJoining);
  // StepUntil would run frames, and a join that was sent only from a frame would then pass
  // unnoticed. Sleeping leaves the main thread's loop untouched, with a deadline so that a failure
  // ends the wait.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (server.PeerCount("room-7") == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(server.PeerCount("room-7"), 1u);
}

// A long conversation keeps only the newest sends, and still counts them all.
TEST_F(RoomFixture, TheSendJournalKeepsTheNewestAndCountsEveryOne) {
  // The counter runs for the whole process and may already include sends of other tests, so only
  // its growth is compared.
  const uint64_t before = SendJournal::Recorded();
  const size_t total = SendJournal::kKept + 10;
  for (size_t i = 0; i < total; ++i) {
    SendJournal::Record(std::to_string(i), static_cast<int64_t>(i));
  }
  const auto& journal = SendJournal::Entries();
  ASSERT_EQ(journal.size(), SendJournal::kKept);
  // Ten more than the limit are recorded, so entries "0" to "9" fall out and the oldest one left
  // is "10".
  EXPECT_EQ(journal.front().text, std::to_string(total - SendJournal::kKept));
  EXPECT_EQ(journal.back().text, std::to_string(total - 1));
  EXPECT_EQ(SendJournal::Recorded(), before + total);
}

// Covers the three ways to call Leave: on a joined room, a second time, and on a room that never
// joined. Only the first may produce an event.
TEST_F(RoomFixture, OneJoinGivesExactlyOneLeftEventOnTheNextFrame) {
  auto room = JoinedRoom();
  room->Leave();
  EXPECT_TRUE(lefts.empty()) << "queued, not delivered inside the call";
  loop.Step(1.0 / 60);
  ASSERT_EQ(lefts.size(), 1u);
  EXPECT_EQ(lefts[0].roomId, "room-7");
  room->Leave();
  Settle();
  EXPECT_EQ(lefts.size(), 1u) << "a second leave gives nothing";

  // Its handler feeds the same list, so a wrongly raised event would show as a second entry.
  auto never = engine.CreateRoom("room-never");
  never->SubscribeLeft([this](const auto& event) { lefts.push_back(event); });
  never->Leave();
  Settle();
  EXPECT_EQ(lefts.size(), 1u);
}

TEST_F(RoomFixture, MessagesArriveInOrderAndTheDropRulesHold) {
  auto room = JoinedRoom();
  RoomPeer agent(server.Url());
  ASSERT_TRUE(agent.Join("room-7", "bot", Token("room-7", "bot")));
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(agent.Send("m" + std::to_string(i)));
  }
  // Waiting for the full count first keeps the indexing below within bounds.
  ASSERT_TRUE(StepUntil([&] { return messages.size() == 20; }));
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(messages[i].message, "m" + std::to_string(i));
    EXPECT_EQ(messages[i].userId, "bot");
  }

  // Unsubscribing from inside the running handler, and the next one still runs.
  int first = 0;
  int second = 0;
  // Declared before the handler because the lambda captures it by reference. The id is filled in
  // when SubscribeMessage returns, and is read only later, when a message is delivered.
  Room::HandlerId firstId = 0;
  firstId = room->SubscribeMessage([&](const auto&) {
    ++first;
    room->UnsubscribeMessage(firstId);
  });
  room->SubscribeMessage([&](const auto&) { ++second; });
  agent.Send("x");
  agent.Send("y");
  // Once the second handler has seen both "x" and "y", the first has had its chance at both, so a
  // count of 1 shows that unsubscribing took effect.
  ASSERT_TRUE(StepUntil([&] { return second == 2; }));
  EXPECT_EQ(first, 1);

  // Queued events of a room that is destroyed, or of a handler unsubscribed, are dropped.
  const size_t before = messages.size();
  // The message list cannot tell that "late" has arrived until it is delivered. The engine's queue
  // count can, so Destroy is called while the event is still waiting.
  const uint64_t queued = engine.MessagesQueued();
  agent.Send("late");
  ASSERT_TRUE(StepUntilQueued(queued + 1));
  room->Destroy();
  Settle();
  EXPECT_EQ(messages.size(), before);
}

TEST_F(RoomFixture, TheServiceRefusesABadSignatureAndTheRoomIsLeft) {
  ASSERT_EQ(engine.Create(kApp, {}), 0);
  auto room = engine.CreateRoom("room-7");
  room->SubscribeLeft([this](const auto& event) { lefts.push_back(event); });
  // Well formed and for this room and user, but signed with another key.
  EXPECT_EQ(room->Join(Token("room-7", "7", 3600, kApp, "forged"), {"7", ""}, {}), 0);
  ASSERT_TRUE(StepUntil([&] { return lefts.size() == 1; }));
  EXPECT_FALSE(room->IsJoined());
  EXPECT_LT(room->SendRoomMessage("x"), 0);
  EXPECT_FALSE(log->Contains("forged"));
}

TEST_F(RoomFixture, AnUnreachableServiceShowsAsTheLeftEventOfARoomThatJoins) {
  // A server is started and stopped only to obtain a well-formed address at which nothing listens
  // any more.
  RoomServer gone({kKey, kApp, {}, {}});
  ASSERT_TRUE(gone.Start());
  const std::string url = gone.Url();
  gone.Stop();
  // Must come before Create, which starts the connection with the configured address.
  Engine::Configure({url, &loop, &capture, &playback, ""});
  ASSERT_EQ(engine.Create(kApp, {}), 0) << "the connection is made in the background";
  auto room = engine.CreateRoom("room-7");
  room->SubscribeLeft([this](const auto& event) { lefts.push_back(event); });
  EXPECT_EQ(room->Join(Token("room-7", "7"), {"7", ""}, {}), 0);
  ASSERT_TRUE(StepUntil([&] { return lefts.size() == 1; }));
  // Further frames give a repeated failure the chance to raise a second event, which must not
  // happen.
  Settle();
  EXPECT_EQ(lefts.size(), 1u);
}

TEST_F(RoomFixture, TwoPeersExchangeMessagesAndAudio) {
  auto room = JoinedRoom();
  RoomPeer agent(server.Url());
  ASSERT_TRUE(agent.Join("room-7", "bot", Token("room-7", "bot")));
  // The text holds characters outside ASCII, so equality also shows that its UTF-8 bytes arrive
  // unchanged.
  const std::string text = R"({"type":"text_chat","content":"你好"})";
  EXPECT_GE(room->SendRoomMessage(text), 0);
  ASSERT_TRUE(agent.WaitForMessages(1, 5s));
  EXPECT_EQ(agent.Received()[0].text, text);
  EXPECT_EQ(agent.Received()[0].from, "7");

  // Half a second is fed and 0.4 seconds are asked for, so the last tenth may still be on its way
  // when the wait ends.
  capture.Feed(SpeechLikeAudio::Generate(0.5));
  engine.StartAudioCapture();
  ASSERT_TRUE(StepUntil([&] { return agent.SecondsHeard() >= 0.4; }));
  engine.StopAudioCapture();

  ASSERT_TRUE(agent.PublishAudio(SpeechLikeAudio::Generate(0.4)));
  ASSERT_TRUE(StepUntil([&] { return playback.SecondsPlayed() >= 0.4; }));
}

TEST_F(RoomFixture, APauseAlsoSilencesAStreamPublishedAfterIt) {
  auto room = JoinedRoom();
  // Called before the other peer exists, so the pause has to be kept as a state of the room and
  // not applied just to the streams present.
  room->PauseAllSubscribedStream(MediaKind::Audio);
  RoomPeer agent(server.Url());
  ASSERT_TRUE(agent.Join("room-7", "bot", Token("room-7", "bot")));
  ASSERT_TRUE(agent.PublishAudio(SpeechLikeAudio::Generate(0.4)));
  // Sent after the audio by the same peer, it marks that the audio has gone by. Without it, zero
  // samples played could just mean that nothing had arrived yet.
  ASSERT_TRUE(agent.Send("after the audio"));
  ASSERT_TRUE(StepUntil([&] { return !messages.empty(); }));
  EXPECT_EQ(playback.SamplesPlayed(), 0u);

  room->ResumeAllSubscribedStream(MediaKind::Audio);
  ASSERT_TRUE(agent.PublishAudio(SpeechLikeAudio::Generate(0.2)));
  ASSERT_TRUE(StepUntil([&] { return playback.SecondsPlayed() >= 0.2; }));
}

TEST_F(RoomFixture, TheServiceGoingAwayEndsTheRoomAndSendsFail) {
  auto room = JoinedRoom();
  server.Stop();
  ASSERT_TRUE(StepUntil([&] { return lefts.size() == 1; }));
  EXPECT_LT(room->SendRoomMessage("anyone?"), 0);
  // The room has already ended with the service, so leaving it now must add no second event.
  room->Leave();
  Settle();
  EXPECT_EQ(lefts.size(), 1u);
}

TEST_F(RoomFixture, ARoomTokenInUseNeverReachesTheLog) {
  auto room = JoinedRoom();
  ASSERT_EQ(engine.Create(kApp, {}), Engine::kAlreadyCreated);
  auto other = engine.CreateRoom("room-8");
  const std::string otherToken = Token("room-8", "7");
  ASSERT_EQ(other->Join(otherToken, {"7", ""}, {}), 0);
  // Logs the token whole and as a 20-character piece. Searching for the piece covers both, since
  // the whole token contains it.
  platform::Log::Info("echo {0} and {1}", otherToken, otherToken.substr(5, 20));
  EXPECT_FALSE(log->Contains(otherToken.substr(5, 20)));
  other->Leave();
  loop.Step(1.0 / 60);
}

// The service checks every claim itself: a correctly signed token for another application,
// room or user, or one that has expired, is refused from a peer that checks nothing.
TEST_F(RoomFixture, TheServiceChecksEveryClaimOfTheTokenItself) {
  const struct {
    const char* what;
    std::string token;
    const char* answer;
  } cases[] = {
      {"another application", Token("room-7", "raw", 3600, "another-app"),
       "the room token is for another application"},
      {"another room", Token("room-8", "raw"), "the room token is for another room or user"},
      {"another user", Token("room-7", "someone"), "the room token is for another room or user"},
      {"expired", Token("room-7", "raw", -10), "the room token has expired"},
      {"signed with another key", Token("room-7", "raw", 3600, kApp, "not the service's key"),
       "the room token is not valid"},
      {"all of it right", Token("room-7", "raw"), "\"joined\""},
  };
  // A new connection is used for each case. The accepted case stays last: nothing waits for its
  // peer to go, so a refused case after it could still count that peer and not the expected 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    raw_peers::RawClient raw(server.Url());
    ASSERT_TRUE(raw.WaitOpen());
    raw.connection.SendText(raw_peers::JoinFrame("room-7", "raw", c.token));
    EXPECT_TRUE(raw.WaitText(c.answer));
    EXPECT_EQ(server.PeerCount("room-7"), std::string(c.answer) == "\"joined\"" ? 1u : 0u);
  }
}

// The service's own clock decides the expiry: a token is good until the second it names, and not
// in that second.
TEST_F(RoomFixture, TheServiceRefusesATokenFromTheSecondItExpires) {
  // A fixed clock makes the boundary exact: an expiry of 1'900'000'000 is refused and
  // 1'900'000'001 is accepted, however long the test takes.
  constexpr int64_t kNow = 1'900'000'000;
  platform::rtc::RoomServer clocked({kKey, kApp, [] { return kNow; }, {}});
  ASSERT_TRUE(clocked.Start());
  const struct {
    int64_t exp;
    const char* answer;
  } cases[] = {
      {kNow - 1, "the room token has expired"},
      {kNow, "the room token has expired"},
      {kNow + 1, "\"joined\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exp);
    raw_peers::RawClient raw(clocked.Url());
    ASSERT_TRUE(raw.WaitOpen());
    raw.connection.SendText(raw_peers::JoinFrame(
        "room-7", "raw", platform::RoomToken::Sign({kApp, "room-7", "raw", c.exp}, kKey)));
    EXPECT_TRUE(raw.WaitText(c.answer));
  }
}

// What a peer says reaches the app without a secret in force, as the log would show it: the
// screen and the driver show the same text.
TEST_F(RoomFixture, AMessageNeverHandsOnASecretInForce) {
  // The very token in force: one made a second later would differ in its expiry.
  const std::string token = Token("room-7", "7");
  auto room = JoinedRoom("room-7", "7", token);
  // The second secret belongs to no room, so the message below carries one secret registered by
  // hand and one that is in force through the join.
  platform::Logger::Instance().AddSecret("live-access-token-5b0e8c1f");
  RoomPeer agent(server.Url());
  ASSERT_TRUE(agent.Join("room-7", "bot", Token("room-7", "bot")));
  ASSERT_TRUE(agent.Send(R"({"msg_type":"subv","data":[{"text":"room )" + token +
                         R"( access live-access-token-5b0e8c1f"}]})"));
  ASSERT_TRUE(StepUntil([&] { return !messages.empty(); }));
  // The logger is shared by the process, so the secret is taken out again, but only after
  // delivery, since it has to be in force while the message is handled.
  platform::Logger::Instance().RemoveSecret("live-access-token-5b0e8c1f");
  EXPECT_EQ(messages[0].message, R"({"msg_type":"subv","data":[{"text":"room *** access ***"}]})");
}
