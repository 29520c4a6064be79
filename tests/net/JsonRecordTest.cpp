/*
 * Pins how JsonRecord turns request records into JSON text and JSON text into response records,
 * including which texts it refuses with JsonRecordError. ChatHistoryResponse::ReadAnswer is a
 * second, faster reader of one record type, and the last tests run it beside JsonRecord::Read on
 * the same bodies. A rule changed in one reader therefore has to be changed in the other.
 */
#include <gtest/gtest.h>
#include <optional>

#include "net/ChatHistoryResponse.h"
#include "net/FeedbackRequest.h"
#include "net/JsonRecord.h"
#include "net/LoginRequest.h"
#include "net/LoginResponse.h"
#include "net/RegisterRequest.h"
#include "net/RegisterResponse.h"
#include "net/SendCodeRequest.h"
#include "net/UserInfoResponse.h"

using namespace app;

TEST(JsonRecordWrite, WritesMembersInDeclarationOrderCompactAndUnescaped) {
  struct Case {
    std::string actual;
    std::string expected;
  };
  RegisterRequest registration;
  registration.phone_number = "13800138000";
  registration.nickname = "小明 \"Q\"";
  registration.age = "25";
  // An empty optional is written as null rather than left out, as the expected text below shows.
  registration.access_token = std::nullopt;
  // Quotes and line breaks are escaped as JSON requires, while Chinese text stays as plain UTF-8.
  // The age is a string in the record, so it comes out in quotes.
  const Case cases[] = {
      {JsonRecord::Write(SendCodeRequest{"13800138000"}), R"({"phone_number":"13800138000"})"},
      {JsonRecord::Write(LoginRequest{"13800138000", "123456", ""}),
       R"({"phone_number":"13800138000","verification_code":"123456","referral_code":""})"},
      {JsonRecord::Write(registration),
       R"({"phone_number":"13800138000","nickname":"小明 \"Q\"","age":"25","access_token":null})"},
      {JsonRecord::Write(FeedbackRequest{"很好\n用"}), R"({"content":"很好\n用"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected);
  }
}

TEST(JsonRecordRead, IgnoresUnknownLeavesMissingEmptyAndNeverFillsNullables) {
  // The unknown member "extra" holds a whole object, which has to be skipped with its contents.
  const auto login = JsonRecord::Read<LoginResponse>(
      R"({"success":true,"user_id":7,"access_token":"t","extra":{"x":1},"invitation_used":2})");
  EXPECT_TRUE(login.success);
  EXPECT_EQ(login.user_id, 7);
  EXPECT_EQ(login.access_token, "t");
  EXPECT_EQ(login.invitation_used, 2);
  EXPECT_FALSE(login.message.has_value());
  EXPECT_FALSE(login.profile_completed);

  const auto registered =
      JsonRecord::Read<RegisterResponse>(R"({"success":true,"expires_in":3600,"message":null})");
  // The text does give expires_in as 3600, yet the field stays empty: this kind of nullable field
  // is not filled on reading.
  EXPECT_FALSE(registered.expires_in.has_value());
  EXPECT_FALSE(registered.message.has_value());

  const auto profile = JsonRecord::Read<UserInfoResponse>(
      R"({"success":true,"user_id":3,"nickname":null,"age":0,"onboarding":1})");
  EXPECT_FALSE(profile.nickname.has_value());
  EXPECT_EQ(profile.onboarding, 1);
}

TEST(JsonRecordRead, FillsNestedRecordsAndLists) {
  const auto history = JsonRecord::Read<ChatHistoryResponse>(
      R"({"success":true,"data":{"messages":[
        {"id":"b","user_id":1,"message_content":"你好","isUser":false,"created_at":1700000000123},
        {"id":"a","message_content":"hi","isUser":true,"created_at":1700000000000}]}})");
  // Both levels are optional, so both are checked before the reference below is taken.
  ASSERT_TRUE(history.data && history.data->messages);
  // Refers into history, which has to outlive it.
  const auto& messages = *history.data->messages;
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message_content, "你好");
  // The value is far beyond 32 bits, so the field needs a 64-bit type.
  EXPECT_EQ(messages[0].created_at, 1700000000123);
  EXPECT_TRUE(messages[1].isUser);
  // Missing, null and empty stay apart.
  EXPECT_FALSE(JsonRecord::Read<ChatHistoryResponse>(R"({"success":true})").data);
  EXPECT_FALSE(JsonRecord::Read<ChatHistoryResponse>(R"({"success":true,"data":null})").data);
  EXPECT_FALSE(
      JsonRecord::Read<ChatHistoryResponse>(R"({"success":true,"data":{}})").data->messages);
  // An empty list is present but has no elements, unlike the cases above, where data or messages
  // is absent.
  EXPECT_TRUE(
      JsonRecord::Read<ChatHistoryResponse>(R"({"data":{"messages":[]}})").data->messages->empty());
}

TEST(JsonRecordRead, RejectsTextThatIsNotTheRecord) {
  // The numbers probe the edges of the integer field. 4294967296 is 2 to the 32nd and would wrap
  // to 0 in 32 bits; 9223372036854775808 is one more than a signed 64-bit integer holds; 1.5 is
  // not whole. Strings are not converted to numbers or booleans, and empty text is refused rather
  // than read as a default record.
  const char* bad[] = {"not json",
                       "[1,2]",
                       R"({"success":"yes"})",
                       R"({"user_id":"7"})",
                       R"({"user_id":4294967296})",
                       R"({"user_id":1.5})",
                       R"({"user_id":1e19})",
                       R"({"user_id":-1e300})",
                       R"({"user_id":9223372036854775808})",
                       ""};
  for (const char* text : bad) {
    // The exception type matters: callers that catch JsonRecordError would miss an exception of
    // the parser's own type.
    EXPECT_THROW(JsonRecord::Read<LoginResponse>(text), JsonRecordError) << text;
  }
}

TEST(JsonRecordRead, NullLeavesAFieldEmptyAsAMissingMemberDoes) {
  // null is accepted for plain fields as well as optional ones. The plain ones keep their
  // defaults, false and 0, so a caller cannot tell null from a missing member there.
  const auto login = JsonRecord::Read<LoginResponse>(
      R"({"success":null,"user_id":null,"access_token":null,"invitation_used":null})");
  EXPECT_FALSE(login.success);
  EXPECT_EQ(login.user_id, 0);
  EXPECT_FALSE(login.access_token.has_value());
}

TEST(JsonRecordRead, RefusesDeepNestingAndNeverQuotesTheText) {
  // 100,000 levels, so the refusal has to come from a depth limit and not from the stack running
  // out.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  EXPECT_THROW(JsonRecord::Read<LoginResponse>(deep), JsonRecordError);
  try {
    // The C++ escape puts a real line break inside the JSON string, which JSON forbids.
    JsonRecord::Read<LoginResponse>("{\"access_token\":\"tok-quoted-secret\n\"}");
    // Reached only if Read accepts the text.
    FAIL() << "a raw line break in a string is not JSON";
  } catch (const JsonRecordError& e) {
    // Parsers often quote the text they last read in their error messages, which here would carry
    // the token into whatever shows or logs the error. Looking for just the start of the token
    // catches a partial quote too.
    EXPECT_EQ(std::string(e.what()).find("tok-quoted"), std::string::npos) << e.what();
  }
}

// The history's fast reader keeps JsonRecord's rules: the same records, the same refusals.
TEST(JsonRecordRead, TheHistorysFastReaderReadsAsTheRecordReaderDoes) {
  // The bodies mix accepted and refused texts, and the test asks only that the readers agree, not
  // which way. The one ending in a NUL byte passes its length, 17, explicitly, because a string
  // built from the bare literal would stop at 16 and lose the byte.
  const std::string bodies[] = {
      R"({"success":true,"data":{"messages":[{"id":"a","user_id":7,"message_content":"你好",)"
      R"("isUser":true,"created_at":1700000000123,"avatar":null}]}})",
      R"({"success":true})",
      R"({"success":true,"data":null})",
      R"({"success":true,"data":{"messages":null}})",
      R"({"success":false,"message":"no","data":{"messages":[]}})",
      R"({"success":true,"data":{"messages":[{"created_at":1.5}]}})",
      R"({"success":true,"data":{"messages":[{"created_at":1e3,"user_id":2147483648}]}})",
      R"({"success":true,"data":{"messages":[{"created_at":9223372036854775808}]}})",
      R"({"success":"yes"})",
      R"({"data":{"messages":{}}})",
      // A member given twice: the last counts, in both readers, at every level.
      R"({"success":false,"success":true,"message":"first","message":"last"})",
      R"({"data":{"messages":[{"id":"x"}]},"data":{"messages":[{"id":"y"},{"id":"z"}]}})",
      R"({"data":{"messages":[{"user_id":1,"user_id":2,"isUser":true,"isUser":false}]}})",
      R"({"success":true,"success":"not a boolean"})",
      R"({"success":"not a boolean","success":true})",
      // Where nlohmann alone would have read the text: a byte order mark (both skip it), a whole
      // number beyond 64 bits in a member no field reads, a value followed by a NUL byte (both
      // refuse them).
      "\xEF\xBB\xBF{\"success\":true}",
      R"({"success":true,"unknown":18446744073709551616})",
      R"({"success":true,"unknown":-9223372036854775809})",
      std::string("{\"success\":true}\0", 17),
      R"({"data":[]})",
      "[1]",
      "not json",
      "",
      std::string(300, '[') + std::string(300, ']'),
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body.substr(0, 60));
    // An optional that stays empty records a refusal. Only JsonRecordError is caught, so any other
    // exception from either reader fails the test.
    std::optional<ChatHistoryResponse> slow;
    std::optional<ChatHistoryResponse> fast;
    try {
      slow = JsonRecord::Read<ChatHistoryResponse>(body);
    } catch (const JsonRecordError&) {
    }
    try {
      fast = ChatHistoryResponse::ReadAnswer(body);
    } catch (const JsonRecordError&) {
    }
    // Stops here on a disagreement, which also makes it valid to dereference fast after checking
    // only slow.
    ASSERT_EQ(slow.has_value(), fast.has_value());
    if (slow) {
      // Comparing the written text covers the written fields at all levels at once and needs no
      // equality operator on the records.
      EXPECT_EQ(JsonRecord::Write(*slow), JsonRecord::Write(*fast));
    }
  }
}

// Where a member appears twice the last one counts, as in most JSON readers (and JavaScript's).
TEST(JsonRecordRead, TheLastOfARepeatedMemberCountsInBothReaders) {
  // Repeats members at two levels: success sits on both sides of data, and id and created_at
  // appear twice within one message.
  const std::string body =
      R"({"success":false,"data":{"messages":[{"id":"a","id":"b","created_at":1,"created_at":2}]},)"
      R"("success":true})";
  // Both readers run before the loop body starts, and their results live in the list until the
  // loop ends.
  for (const auto& read :
       {JsonRecord::Read<ChatHistoryResponse>(body), ChatHistoryResponse::ReadAnswer(body)}) {
    EXPECT_TRUE(read.success);
    // A size of 1 shows that repeated members overwrite the message's fields rather than add a
    // second message.
    ASSERT_TRUE(read.data && read.data->messages && read.data->messages->size() == 1);
    EXPECT_EQ(read.data->messages->front().id, "b");
    EXPECT_EQ(read.data->messages->front().created_at, 2);
  }
}
