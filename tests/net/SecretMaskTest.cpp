/*
 * Pins down, as tables of text before and after, how SecretMask::Apply replaces credential values
 * with "***" and keeps the rest. The tables move from valid JSON through broken JSON to plain
 * text, since one function has to take whatever a body holds. IsSecretMember decides on a member's
 * name, and MayHoldSecrets is a quick look that may say yes too often; the last table checks it
 * beside Apply.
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
  // A value with no end is masked up to the end of the text and gets a closing quote, but no brace
  // is added. A bare word becomes a quoted "***" with the spaces round it kept. In the object
  // value the brace inside "y}" must not close the object, or the rest of the value would be left
  // standing.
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
  // A reader that called itself for each bracket would risk running out of stack here. The token
  // sits in the innermost array, so it is found only by going all the way down.
  constexpr size_t kDepth = 1'000'000;
  std::string body(kDepth, '[');
  body += R"({"token":"deep-secret-value"})";
  body += std::string(kDepth, ']');
  const std::string masked = SecretMask::Apply(body);
  EXPECT_EQ(masked.find("deep-secret-value"), std::string::npos);
  EXPECT_NE(masked.find(R"({"token":"***"})"), std::string::npos);
}

// A credential member in any spelling, and its value wherever else it stands in the body.
TEST(SecretMask, FoldsTheMemberNamesAndFollowsTheValuesFound) {
  struct Case {
    const char* what;
    std::string body;
    std::string masked;
  };
  // A value found under a credential name is masked elsewhere too, even ahead of its member, and
  // so is a long enough piece of it: "c3d4e5f6g7" is ten characters out of "a1b2c3d4e5f6g7h8".
  // "abc" is too short for that, or ordinary words would vanish from the text.
  const Case cases[] = {
      {"camel case", R"({"accessToken":"a1b2c3d4e5"})", R"({"accessToken":"***"})"},
      {"capitals", R"({"ACCESS_TOKEN":"a1b2c3d4e5","RtcToken":"r"})",
       R"({"ACCESS_TOKEN":"***","RtcToken":"***"})"},
      {"underscores anywhere", R"({"verification__Code":"123456","_token_":"x"})",
       R"({"verification__Code":"***","_token_":"***"})"},
      {"the value quoted before its member",
       R"({"message":"your token is a1b2c3d4e5f6 keep it","data":{"refreshToken":"a1b2c3d4e5f6"}})",
       R"({"message":"your token is *** keep it","data":{"refreshToken":"***"}})"},
      {"a piece of the value elsewhere", R"({"note":"…c3d4e5f6g7","token":"a1b2c3d4e5f6g7h8"})",
       R"({"note":"…***","token":"***"})"},
      {"the bearer credential elsewhere", "Bearer a1b2c3d4e5f6 <p>a1b2c3d4e5f6</p>",
       "Bearer *** <p>***</p>"},
      {"short values stay where they are not members", R"({"token":"abc","word":"abc"})",
       R"({"token":"***","word":"abc"})"},
      {"other members stay", R"({"tokens_left":3,"access":"x"})",
       R"({"tokens_left":3,"access":"x"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SecretMask::Apply(c.body), c.masked) << c.what;
    // Masking twice changes nothing more, so "***" is not itself taken for a value to follow.
    EXPECT_EQ(SecretMask::Apply(SecretMask::Apply(c.body)), SecretMask::Apply(c.body)) << c.what;
  }
  EXPECT_TRUE(SecretMask::IsSecretMember("Access_Token"));
  // The whole name has to match; containing "token" is not enough.
  EXPECT_FALSE(SecretMask::IsSecretMember("token_type"));
}

// Chat texts carry no quotes: only a "bearer" in any letter case can mask something there.
// Quoted text without a backslash masks only where a credential's name stands in its letters
// (case and underscores aside). Every near miss stays as it was.
TEST(SecretMask, TextWithoutCredentialNamesOrBearerStaysAsItIs) {
  struct Case {
    std::string text;
    std::string masked;
    bool mayHold;  // what the quick look says
  };
  // The quick look may answer true where nothing is masked: for "tokens to", for a backslash that
  // could hide a name, or for "Bearer " with nothing after it. Where it answers false, Apply
  // leaves the text alone. "bbearer x1" needs the search to start again at the second b.
  const Case cases[] = {
      {R"({"messages":[{"id":"m1","message_content":"你好","created_at":1}]})",
       R"({"messages":[{"id":"m1","message_content":"你好","created_at":1}]})", false},
      {R"({"t_O_k_E_n":"abc","tok":"x"})", R"({"t_O_k_E_n":"***","tok":"x"})", true},
      {R"({"Verification_Code":"1234"})", R"({"Verification_Code":"***"})", true},
      {R"({"note":"tokens to"})", R"({"note":"tokens to"})", true},
      {R"({"note":"a \"quote\""})", R"({"note":"a \"quote\""})", true},
      {"你好，今天天气很不错", "你好，今天天气很不错", false},
      {"bEaReR tok-123456 到了", "bEaReR *** 到了", true},
      {"a bear, a beard, bearers", "a bear, a beard, bearers", false},
      {"Bearer ", "Bearer ", true},
      {"ends with b", "ends with b", false},
      {"bbearer x1", "bbearer ***", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SecretMask::Apply(c.text), c.masked) << c.text;
    EXPECT_EQ(SecretMask::MayHoldSecrets(c.text), c.mayHold) << c.text;
  }
}
