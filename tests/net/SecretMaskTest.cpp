/*
 * Checks SecretMask::Apply by comparing its whole output with the expected text, so a change
 * outside the secret values fails too. The first test covers valid JSON and plain text, the second
 * broken JSON, and the last nesting deep enough to exhaust the stack of a recursive reader.
 */
#include <gtest/gtest.h>

#include "net/SecretMask.h"

using namespace app;

TEST(SecretMask, HidesCredentialValuesAtAnyDepthAndKeepsTheRest) {
  struct Case {
    const char* body;
    const char* masked;
  };
  const Case cases[] = {
      {R"({"success":true,"access_token":"abc.def","user_id":5})",
       R"({"success":true,"access_token":"***","user_id":5})"},
      {R"({"data":{"rtc_token":"r","room_id":"1"},"list":[{"token":"x"}]})",
       R"({"data":{"rtc_token":"***","room_id":"1"},"list":[{"token":"***"}]})"},
      {R"({"phone_number":"1","verification_code":"123456","referral_code":""})",
       R"({"phone_number":"1","verification_code":"***","referral_code":""})"},
      {R"({"refresh_token":"z","access_token":null})",
       R"({"refresh_token":"***","access_token":null})"},
      {R"({"acc\u0065ss_token":"hidden"})", R"({"acc\u0065ss_token":"***"})"},
      {R"({"message":"no secrets here"})", R"({"message":"no secrets here"})"},
      {"plain text with token=abc", "plain text with token=abc"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SecretMask::Apply(c.body), c.masked) << c.body;
  }
}

// Bodies the backend (or something posing as it) may send that are not valid JSON: the secret
// values go all the same, and the rest stays readable.
TEST(SecretMask, HidesCredentialValuesInTextThatIsNotValidJson) {
  struct Case {
    const char* what;
    std::string body;
    std::string masked;
  };
  // A masked value always comes out as a quoted `"***"`, even where the input had a bare word or
  // an object; only the cut-short case gains a closing quote the input lacked. In the object case
  // the brace inside `"y}"` must not be taken for the end of the object, or part of the value
  // would stay behind.
  const Case cases[] = {
      {"cut short in the value", R"({"ok":1,"access_token":"abcdef123456)",
       R"({"ok":1,"access_token":"***")"},
      {"trailing bytes", R"({"token":"abcdef123456"} <trailer>)", R"({"token":"***"} <trailer>)"},
      {"raw line break in the value", "{\"token\":\"abc\ndef123456\",\"n\":2}",
       R"({"token":"***","n":2})"},
      {"bare word and spaces", R"({ "rtc_token" :  tok_123456 , "x":1})",
       R"({ "rtc_token" :  "***" , "x":1})"},
      {"object value", R"({"token":{"a":["x","y}"]},"b":2})", R"({"token":"***","b":2})"},
      {"escaped quote inside", R"({"token":"ab\"cd","b":2})", R"({"token":"***","b":2})"},
      {"name as a value is no member", R"({"kind":"token","b":2})", R"({"kind":"token","b":2})"},
      {"echoed header", "<p>Authorization: Bearer abc.DEF-123</p>",
       "<p>Authorization: Bearer ***</p>"},
      {"not UTF-8", "{\"token\":\"\xff\xfe secret\"}", R"({"token":"***"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SecretMask::Apply(c.body), c.masked) << c.what;
  }
}

TEST(SecretMask, ReadsAMillionLevelsWithoutRecursing) {
  // One call per bracket would need a million stack frames.
  constexpr size_t kDepth = 1'000'000;
  std::string body(kDepth, '[');
  body += R"({"token":"deep-secret-value"})";
  body += std::string(kDepth, ']');
  const std::string masked = SecretMask::Apply(body);
  // Both checks are needed: the first alone would pass if the output were empty.
  EXPECT_EQ(masked.find("deep-secret-value"), std::string::npos);
  EXPECT_NE(masked.find(R"({"token":"***"})"), std::string::npos);
}
