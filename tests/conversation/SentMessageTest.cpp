/*
 * Compares the exact text of outgoing messages, not their parsed values, so key order, spacing and
 * escaping are all fixed by the expected strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "conversation/ChatMessageModel.h"
#include "conversation/TextChatMessage.h"

using app::ChatMessageModel;
using app::TextChatMessage;

TEST(SentMessage, IsOneCompactObjectWithKindThenContentEscapedAsJsonRequires) {
  struct Case {
    std::string json;
    std::string expected;
  };
  const Case cases[] = {
      {ChatMessageModel("chat_form", "audio").ToJson(),
       R"({"msg_type":"chat_form","content":"audio"})"},
      {ChatMessageModel("chat_form", "text").ToJson(),
       R"({"msg_type":"chat_form","content":"text"})"},
      {TextChatMessage("  你好，\"朋友\"？  ").ToJson(),
       R"({"msg_type":"text_chat","content":"  你好，\"朋友\"？  "})"},
      {TextChatMessage("a\\b/c\n\t\r\b\f\x01\x1F").ToJson(),
       R"({"msg_type":"text_chat","content":"a\\b/c\n\t\r\b\f\u0001\u001f"})"},
      {TextChatMessage("\U0001F600").ToJson(),
       "{\"msg_type\":\"text_chat\",\"content\":\"\U0001F600\"}"},
      {TextChatMessage("").ToJson(), R"({"msg_type":"text_chat","content":""})"},
      {TextChatMessage("bad \xFF byte").ToJson(),
       "{\"msg_type\":\"text_chat\",\"content\":\"bad \uFFFD byte\"}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.json, c.expected);
  }
}
