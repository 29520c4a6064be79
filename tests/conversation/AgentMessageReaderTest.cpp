/*
 * Tests the reader that turns one JSON text from the agent into a message with a kind, the members
 * of that kind and an error text. Three outcomes are kept apart: a known kind with its members,
 * Other for sound JSON of a kind not handled, and Unreadable with a reason for text that cannot be
 * used. A single bad member falls back to its default, while a missing or wrong container, such as
 * a subtitle's data list, spoils the whole message. Each test passes literal JSON to the static
 * Read and keeps no state between calls.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "conversation/AgentMessageReader.h"

using app::AgentMessage;
using app::AgentMessageReader;
using Kind = AgentMessage::Kind;

// The list holds two entries, and the values expected are those of the first. The timestamp is in
// the range of 10^12, far beyond 32 bits, so it must be held in a 64-bit field.
TEST(AgentMessageReader, ReadsASubtitleFromTheFirstEntryOfItsData) {
  const auto message = AgentMessageReader::Read(
      R"({"data":[{"definite":true,"language":"zh","mode":1,"paragraph":true,"roundId":4,)"
      R"("sequence":9,"text":"你好，我在","timestamp":1766500000123,"userId":"agent"},)"
      R"({"text":"second","timestamp":1}],"type":"subtitle","msg_type":"subv"})");
  ASSERT_EQ(message.kind, Kind::Subtitle);
  const auto& s = message.subtitle;
  EXPECT_TRUE(s.definite);
  EXPECT_EQ(s.language, "zh");
  EXPECT_EQ(s.mode, 1);
  EXPECT_TRUE(s.paragraph);
  EXPECT_EQ(s.roundId, 4);
  EXPECT_EQ(s.sequence, 9);
  EXPECT_EQ(s.text, "你好，我在");
  EXPECT_EQ(s.timestamp, 1766500000123);
  EXPECT_EQ(s.userId, "agent");
}

TEST(AgentMessageReader, ReadsStateUpdateAndExit) {
  const auto conv = AgentMessageReader::Read(
      R"({"EventTime":17665,"RoundID":3,"Stage":{"Code":2,"Description":"thinking"},)"
      R"("TaskId":"t","UserID":"u","msg_type":"conv"})");
  ASSERT_EQ(conv.kind, Kind::ConversationState);
  EXPECT_EQ(conv.conversation.EventTime, 17665);
  EXPECT_EQ(conv.conversation.RoundID, 3);
  // Stage may be absent from the struct, so it is checked before it is dereferenced.
  ASSERT_TRUE(conv.conversation.Stage);
  EXPECT_EQ(conv.conversation.Stage->Code, 2);
  EXPECT_EQ(conv.conversation.Stage->Description, "thinking");
  EXPECT_EQ(conv.conversation.TaskId, "t");

  const auto update =
      AgentMessageReader::Read(R"({"msg_type":"text_update","content":"说到","timestamp":200})");
  ASSERT_EQ(update.kind, Kind::TextUpdate);
  EXPECT_EQ(update.textUpdate.content, "说到");
  EXPECT_EQ(update.textUpdate.timestamp, 200);

  // Blanks around the JSON object are allowed; other trailing text is not, as the unreadable cases
  // show.
  EXPECT_EQ(AgentMessageReader::Read(R"( {"msg_type":"bot_exit"} )").kind, Kind::BotExit);
}

TEST(AgentMessageReader, TellsKindsApartByTheExactMsgType) {
  struct Case {
    std::string text;
    Kind kind;
  };
  // A kind differing in letter case or by a trailing blank does not match, and neither does a
  // msg_type that is not a string. With a repeated key the last value decides even if it is of the
  // wrong type, so "bot_exit" followed by 7 gives Other.
  const Case cases[] = {
      {R"({"msg_type":"hello","content":"x"})", Kind::Other},
      {R"({"content":"no kind"})", Kind::Other},
      {R"({})", Kind::Other},
      {R"({"msg_type":"SUBV","data":[{}]})", Kind::Other},
      {R"({"msg_type":"subv ","data":[{}]})", Kind::Other},
      {R"({"msg_type":5})", Kind::Other},
      {R"({"msg_type":null})", Kind::Other},
      {R"({"msg_type":"text_chat","content":"typed"})", Kind::Other},
      {R"({"msg_type":"conv","msg_type":"bot_exit"})", Kind::BotExit},  // the later one counts
      {R"({"msg_type":"bot_exit","msg_type":7})", Kind::Other},
  };
  for (const Case& c : cases) {
    const auto message = AgentMessageReader::Read(c.text);
    EXPECT_EQ(message.kind, c.kind) << c.text;
    // Other is not a failure: the text was read, so no reason may be given.
    EXPECT_TRUE(message.error.empty()) << c.text;
  }
}

// Nothing is converted between types: "yes" and 1 are not true, and "100" is not a number. The
// 32-bit members refuse 3000000000, above 2147483647, and -2147483649, one below the minimum. The
// message stays a Subtitle with defaults in those places.
TEST(AgentMessageReader, AMemberOfAnotherKindOrOutOfRangeCountsAsAbsent) {
  const auto wrong = AgentMessageReader::Read(
      R"({"msg_type":"subv","data":[{"definite":"yes","language":7,"mode":1.5,)"
      R"("paragraph":1,"roundId":3000000000,"sequence":-2147483649,"text":["hi"],)"
      R"("timestamp":"100","userId":123}]})");
  ASSERT_EQ(wrong.kind, Kind::Subtitle);
  const auto& s = wrong.subtitle;
  EXPECT_FALSE(s.definite);
  EXPECT_EQ(s.language, "");
  EXPECT_EQ(s.mode, 0);
  EXPECT_FALSE(s.paragraph);
  EXPECT_EQ(s.roundId, 0);
  EXPECT_EQ(s.sequence, 0);
  EXPECT_EQ(s.text, "");
  EXPECT_EQ(s.timestamp, 0);
  EXPECT_EQ(s.userId, "");

  struct Case {
    std::string timestamp;
    int64_t read;
  };
  // A number in decimal or exponent form counts if its value is whole and fits in 64 bits: 1.5e12
  // does, 200.5 has a fraction and 9.3e18 is above the maximum of about 9.22e18. Both limits
  // themselves are accepted; one above the maximum reads as 0 instead of wrapping to a negative
  // time.
  const Case numbers[] = {
      {"1.5e12", 1500000000000},
      {"2.0", 2},
      {"-7", -7},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", 0},
      {"18446744073709551615", 0},
      {"9.3e18", 0},
      {"200.5", 0},
      {"-9223372036854775808", INT64_MIN},
  };
  for (const Case& c : numbers) {
    const auto update =
        AgentMessageReader::Read(R"({"msg_type":"text_update","timestamp":)" + c.timestamp + "}");
    ASSERT_EQ(update.kind, Kind::TextUpdate) << c.timestamp;
    EXPECT_EQ(update.textUpdate.timestamp, c.read) << c.timestamp;
    EXPECT_EQ(update.textUpdate.content, std::nullopt) << c.timestamp;
  }

  const auto code = AgentMessageReader::Read(
      R"({"msg_type":"conv","RoundID":"3","Stage":{"Code":4.0,"Description":null}})");
  ASSERT_EQ(code.kind, Kind::ConversationState);
  EXPECT_EQ(code.conversation.RoundID, 0);
  EXPECT_EQ(code.conversation.Stage->Code, 4);
  EXPECT_EQ(code.conversation.Stage->Description, "");

  // An empty Stage object is still a Stage, so the message is readable with Code 0. A null or
  // missing one makes it Unreadable, as the next test shows.
  const auto emptyStage = AgentMessageReader::Read(R"({"msg_type":"conv","Stage":{}})");
  ASSERT_EQ(emptyStage.kind, Kind::ConversationState);
  EXPECT_EQ(emptyStage.conversation.Stage->Code, 0);
}

TEST(AgentMessageReader, TextThatCannotBeActedOnIsUnreadableWithAReason) {
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  // Faults in the text come before its kind: a bad UTF-8 byte or nesting 300 deep spoils even an
  // unknown kind or a bot_exit. An integer of 24 digits is refused outright, although
  // 18446744073709551615 only reads as 0. For subtitles a null first entry is not made up for by a
  // good second one, and a repeated Stage counts by its last value, here the number 2.
  const std::string cases[] = {
      "hello",
      "",
      "[1,2]",
      R"("subv")",
      "42",
      R"({"msg_type":"subv")",
      R"({"msg_type":"subv"} trailing)",
      "{\"msg_type\":\"text_update\",\"content\":\"\xE4\xBD\"}",
      "{\"msg_type\":\"other\",\"content\":\"\xFF\"}",
      "{\"msg_type\":\"bot_exit\",\"x\":" + deep + "}",
      R"({"msg_type":"text_update","timestamp":100000000000000000000000})",
      R"({"msg_type":"subv"})",
      R"({"msg_type":"subv","data":[]})",
      R"({"msg_type":"subv","data":"text"})",
      R"({"msg_type":"subv","data":{"text":"not a list"}})",
      R"({"msg_type":"subv","data":[null,{"text":"second"}]})",
      R"({"msg_type":"subv","data":["text"]})",
      R"({"msg_type":"conv","RoundID":1})",
      R"({"msg_type":"conv","Stage":null})",
      R"({"msg_type":"conv","Stage":[{"Code":1}]})",
      R"({"msg_type":"conv","Stage":{"Code":1},"Stage":2})",
  };
  for (const std::string& text : cases) {
    const auto message = AgentMessageReader::Read(text);
    EXPECT_EQ(message.kind, Kind::Unreadable) << text;
    EXPECT_FALSE(message.error.empty()) << text;
  }
}

TEST(AgentMessageReader, AnUpdateWithoutStringContentHasNone) {
  struct Case {
    std::string members;
    // An empty string is content, and differs from none at all; callers can tell the two apart.
    std::optional<std::string> content;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {R"(,"content":null)", std::nullopt},
      {R"(,"content":5)", std::nullopt},
      {R"(,"content":["说到"])", std::nullopt},
      {R"(,"content":{"text":"说到"})", std::nullopt},
      {R"(,"content":"")", ""},
      {R"(,"content":"说到","content":false)", std::nullopt},  // the later one counts
      {R"(,"content":7,"content":"说到")", "说到"},
  };
  for (const Case& c : cases) {
    // The members are appended after the timestamp, which is why each non-empty case starts with a
    // comma.
    const auto update =
        AgentMessageReader::Read(R"({"msg_type":"text_update","timestamp":200)" + c.members + "}");
    ASSERT_EQ(update.kind, Kind::TextUpdate) << c.members;
    EXPECT_EQ(update.textUpdate.content, c.content) << c.members;
    EXPECT_EQ(update.textUpdate.timestamp, 200) << c.members;
  }
}

// A surrogate half without its partner is replaced by U+FFFD, one mark per half, instead of making
// the text unreadable. In "two highs then a low" the first half finds no low after it and becomes
// a mark, while the second pairs up to U+1F600. Backslashes must be taken in pairs from the left:
// in the case with three, the first two are one escaped backslash and the third begins the escape.
TEST(AgentMessageReader, ALoneSurrogateEscapeReadsAsAReplacementCharacter) {
  struct Case {
    const char* why;
    std::string escaped;  // the text member as written in the JSON
    std::string text;     // as read
  };
  const Case cases[] = {
      {"lone high inside", R"(好\ud83d的)", "好\uFFFD的"},
      {"lone high at the end", R"(说到\ud83d)", "说到\uFFFD"},
      {"lone low", R"(a\ude00b)", "a\uFFFDb"},
      {"upper-case hex", R"(a\uD83Db)", "a\uFFFDb"},
      {"reversed pair: two halves, two marks", R"(\ude00\ud83d)", "\uFFFD\uFFFD"},
      {"two highs then a low", R"(\ud83d\ud83d\ude00)", "\uFFFD\U0001F600"},
      {"high then another escape", R"(\ud83d\u0041)", "\uFFFDA"},
      {"a valid pair stays the emoji", R"(笑\ud83d\ude00)", "笑\U0001F600"},
      {"an escaped backslash is no escape", R"(\\ud83d)", "\\ud83d"},
      {"an escaped backslash, then a lone half", R"(\\\ud83d)", "\\\uFFFD"},
      {"an escaped quote keeps the string open", R"(\"\ud83d)", "\"\uFFFD"},
  };
  for (const Case& c : cases) {
    const auto message = AgentMessageReader::Read(R"({"msg_type":"subv","data":[{"text":")" +
                                                  c.escaped + R"(","userId":"bot"}]})");
    ASSERT_EQ(message.kind, Kind::Subtitle) << c.why << ": " << message.error;
    EXPECT_EQ(message.subtitle.text, c.text) << c.why;
    // The member after the text must come through as well, which shows that the replacement left
    // the end of the string where it was.
    EXPECT_EQ(message.subtitle.userId, "bot") << c.why;
  }

  // Keys are strings too; an escape that is not one stays for the parser to refuse.
  const auto update = AgentMessageReader::Read(
      R"({"msg_type":"text_update","\udc00":1,"content":"\ud83d","timestamp":5})");
  ASSERT_EQ(update.kind, Kind::TextUpdate);
  EXPECT_EQ(update.textUpdate.content, "\uFFFD");
  EXPECT_EQ(AgentMessageReader::Read(R"({"msg_type":"subv","data":[{"text":"\uZZZZ"}]})").kind,
            Kind::Unreadable);
}
