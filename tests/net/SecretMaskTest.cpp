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
