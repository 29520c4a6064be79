#include "platform/net/HttpStatus.h"

#include <gtest/gtest.h>

using platform::HttpStatus;

TEST(HttpStatusTest, NamesCoverTheUnhandledStatusesAndOtherCodesPrintAsNumbers) {
  const std::pair<int, std::string> cases[] = {
      {300, "MultipleChoices"},
      {308, "PermanentRedirect"},
      {413, "RequestEntityTooLarge"},
      {414, "RequestUriTooLong"},
      {416, "RequestedRangeNotSatisfiable"},
      {431, "RequestHeaderFieldsTooLarge"},
      {502, "BadGateway"},
      {505, "HttpVersionNotSupported"},
      // Every code the phrase table knows has a name, those the app reacts to itself too.
      {100, "Continue"},
      {200, "OK"},
      {226, "IMUsed"},
      {401, "Unauthorized"},
      {404, "NotFound"},
      {424, "FailedDependency"},
      {451, "UnavailableForLegalReasons"},
      {500, "InternalServerError"},
      {511, "NetworkAuthenticationRequired"},
      // Not in the table: numbers.
      {418, "418"},
      {599, "599"},
  };
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(HttpStatus::Name(code), name) << code;
  }
}

TEST(HttpStatusTest, ReasonPhrasesAreTheStandardOnesAndEmptyForUnknownCodes) {
  EXPECT_EQ(HttpStatus::ReasonPhrase(200), "OK");
  EXPECT_EQ(HttpStatus::ReasonPhrase(401), "Unauthorized");
  EXPECT_EQ(HttpStatus::ReasonPhrase(414), "Request-URI Too Long");
  EXPECT_EQ(HttpStatus::ReasonPhrase(511), "Network Authentication Required");
  EXPECT_EQ(HttpStatus::ReasonPhrase(299), "");
}
