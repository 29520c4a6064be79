#include <gtest/gtest.h>

#include "platform/rtc/RoomToken.h"

using namespace platform;

TEST(RoomToken, SignsTheClaimsAsCompactJsonInBase64UrlWithAHexMac) {
  const RoomTokenClaims claims{"app-1", "room-7", "7", 1'900'000'000};
  const std::string token = RoomToken::Sign(claims, "k");
  const auto dot = token.find('.');
  ASSERT_NE(dot, std::string::npos);
  EXPECT_EQ(token.find_first_of("+/="), std::string::npos) << "base64url without padding";
  EXPECT_EQ(token.size() - dot - 1, 64u);
  EXPECT_EQ(RoomToken::Decode(token), claims);
  EXPECT_EQ(RoomToken::Verify(token, "k"), claims);
  EXPECT_EQ(RoomToken::Verify(token, "other key"), std::nullopt);
  // The same key bytes, the same claims: the same token.
  EXPECT_EQ(RoomToken::Sign(claims, "k"), token);
  // A known answer, worked out apart from this code: the compact JSON
  // {"app_id":"a","room_id":"r","user_id":"u","exp":1} in base64url without its padding, and the
  // HMAC-SHA256 of that text with the key "k" in lowercase hex. A member out of order, a space,
  // padding, a MAC of other bytes or in capitals all break it.
  EXPECT_EQ(RoomToken::Sign({"a", "r", "u", 1}, "k"),
            "eyJhcHBfaWQiOiJhIiwicm9vbV9pZCI6InIiLCJ1c2VyX2lkIjoidSIsImV4cCI6MX0."
            "7654fd6f271881e37badc8de526a0303a5abf3e94510c84bfc928f1100f7342a");
}

TEST(RoomToken, RefusesWhatIsNotATokenWithoutReadingPastIt) {
  const std::string good = RoomToken::Sign({"a", "r", "u", 5}, "k");
  const std::string body = good.substr(0, good.find('.'));
  const std::string mac = good.substr(good.find('.') + 1);
  // The macs here have 63 or 65 digits instead of 64. In the last case the body loses one
  // character, which cuts off the closing brace of its JSON.
  const std::string cases[] = {
      "",
      ".",
      body,
      body + ".",
      body + "." + mac.substr(1),
      body + "." + mac + "0",
      "@@@@." + mac,
      body + "." + mac + "." + mac,
      "e30." + mac,               // {} has no claims
      "eyJhcHBfaWQiOjF9." + mac,  // {"app_id":1}: ids are strings
      body.substr(0, body.size() - 1) + "." + mac,
  };
  for (const std::string& token : cases) {
    EXPECT_EQ(RoomToken::Decode(token), std::nullopt) << token;
    EXPECT_EQ(RoomToken::Verify(token, "k"), std::nullopt) << token;
  }
  std::string altered = good;
  // Picks a character that is sure to differ, yet keeps the length and the alphabet valid.
  altered[2] = altered[2] == 'A' ? 'B' : 'A';
  EXPECT_EQ(RoomToken::Verify(altered, "k"), std::nullopt);
}
