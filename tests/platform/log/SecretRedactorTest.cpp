/*
 * Checks that registered secrets, and long enough pieces of them, are replaced by three asterisks,
 * first on the redactor alone and then through the logger. The logger test uses the process-wide
 * instance, so it undoes its sink, secret and stderr changes before it ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/log/CaptureLogSink.h"
#include "platform/log/Log.h"
#include "platform/log/Logger.h"
#include "platform/log/SecretRedactor.h"

using namespace platform;

namespace {
// 32 characters, so the cases can cut pieces from its start, middle and end.
const std::string kToken = "9f2c41d87be04a6f93c15e7d2ab86f01";
}  // namespace

TEST(SecretRedactor, CutsOutTheSecretAndAnyLongEnoughPieceOfIt) {
  SecretRedactor redactor;
  redactor.Add(kToken);
  redactor.Add("short");  // would match ordinary words: not kept
  struct Case {
    const char* what;
    std::string text;
    std::string redacted;
  };
  // Eight characters in a row from the secret are enough and seven are not. Two secrets back to
  // back give two marks, not one merged mark. The bytes after the cut token are a UTF-8 ellipsis,
  // which must survive whole.
  const Case cases[] = {
      {"whole", "Bearer " + kToken + " sent", "Bearer *** sent"},
      {"twice, back to back", kToken + kToken, "******"},
      {"cut short at the end", "token=" + kToken.substr(0, 12) + "\xe2\x80\xa6",
       "token=***\xe2\x80\xa6"},
      {"cut short at the start", "..." + kToken.substr(20), "...***"},
      {"a middle piece of eight", "<" + kToken.substr(9, 8) + ">", "<***>"},
      {"seven are not enough", "<" + kToken.substr(9, 7) + ">", "<" + kToken.substr(9, 7) + ">"},
      {"short secrets stay", "a short word", "a short word"},
      {"nothing to find", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(redactor.Redact(c.text), c.redacted) << c.what;
  }
}

TEST(SecretRedactor, ASecretAddedTwiceStaysUntilRemovedTwice) {
  SecretRedactor redactor;
  redactor.Add(kToken);
  redactor.Add(kToken);
  // Adds are counted, so this takes back one of the two and the secret stays in force.
  redactor.Remove(kToken);
  EXPECT_EQ(redactor.Redact(kToken), "***");
  redactor.Remove(kToken);
  EXPECT_EQ(redactor.Redact(kToken), kToken);
  EXPECT_TRUE(redactor.Empty());
}

TEST(Logger, NoSinkReceivesASecretInForce) {
  auto sink = std::make_shared<CaptureLogSink>();
  Logger& logger = Logger::Instance();
  logger.SetStderrEnabled(false);
  logger.AddSink(sink);
  logger.AddSecret(kToken);
  // Without its first 3 characters the token still has 29, well above the eight that are enough.
  Log::Error("answer: <html>{0}</html>", kToken.substr(3));
  logger.RemoveSecret(kToken);
  Log::Info("after: {0}", kToken);
  logger.RemoveSink(sink);
  logger.SetStderrEnabled(true);
  EXPECT_TRUE(sink->Contains("answer: <html>***</html>"));
  EXPECT_TRUE(sink->Contains("after: " + kToken)) << "a secret no longer in force is ordinary text";
}
