/*
 * Checks that registered secrets are replaced by *** wherever they, or long enough pieces of them,
 * turn up in text. Most tests drive a redactor directly with Add, Remove and Redact; one goes
 * through the logger to see what a sink receives. The last two cover a very long secret, where
 * memory use matters, and one whose pieces repeat.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/CaptureLogSink.h"
#include "platform/log/Log.h"
#include "platform/log/Logger.h"
#include "platform/log/SecretRedactor.h"

using namespace platform;

namespace {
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
  // Eight characters in a row are the shortest piece cut out. Each occurrence gets its own mark,
  // so two tokens back to back give six asterisks, and the text around a piece is kept byte for
  // byte.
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

// Adds are counted, so two holders of one secret can each remove it without exposing the other's.
TEST(SecretRedactor, ASecretAddedTwiceStaysUntilRemovedTwice) {
  SecretRedactor redactor;
  redactor.Add(kToken);
  redactor.Add(kToken);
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
  // Dropping the first three characters logs a 29-character piece, not the whole token. The
  // captured text is checked after the secret is removed, so the cut has to happen when the line
  // is logged.
  Log::Error("answer: <html>{0}</html>", kToken.substr(3));
  logger.RemoveSecret(kToken);
  Log::Info("after: {0}", kToken);
  logger.RemoveSink(sink);
  logger.SetStderrEnabled(true);
  EXPECT_TRUE(sink->Contains("answer: <html>***</html>"));
  EXPECT_TRUE(sink->Contains("after: " + kToken)) << "a secret no longer in force is ordinary text";
}

// A secret costs its own bytes and a filter of bounded size, whatever its length; pieces of it
// are found as well as in a short one.
TEST(SecretRedactor, ALongSecretCostsLittleMoreThanItsBytes) {
  // Small blocks and mapped large ones alike.
  const auto heapInUse = [] {
    // uordblks counts the bytes in use in ordinary blocks, hblkhd those in blocks mapped on their
    // own.
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<size_t>(info.uordblks + info.hblkhd);
  };
  {
    const size_t before = heapInUse();
    std::vector<char> probe(1 << 20, 'x');
    // Makes the buffer look used, so the compiler cannot drop the allocation and spoil the probe.
    asm volatile("" : : "r"(probe.data()) : "memory");
    if (heapInUse() < before + probe.size()) {
      GTEST_SKIP() << "the allocator in use does not report the heap (a sanitizer's)";
    }
  }
  std::string secret;
  // Joins growing multiples into about 4 MiB of varied digits. It is built before the first heap
  // reading, so only the redactor's own memory is measured.
  for (size_t i = 0; secret.size() < (4u << 20); ++i) {
    secret += std::to_string(i * 2654435761u) + "-";
  }
  const size_t before = heapInUse();
  SecretRedactor redactor;
  redactor.Add(secret);
  const size_t cost = heapInUse() - before;
  // Leaves room for one copy of the secret plus twice the filter's limit; an index growing with
  // the secret's length would go over.
  EXPECT_LT(cost, secret.size() + 2 * SecretRedactor::kMaxFilterBytes);
  const std::string piece = secret.substr(secret.size() / 2, 40);
  EXPECT_EQ(redactor.Redact("<" + piece + ">"), "<***>");
  EXPECT_EQ(redactor.Redact("no piece here at all"), "no piece here at all");
}

TEST(SecretRedactor, FindsPiecesOfASecretThatRepeatsItself) {
  SecretRedactor redactor;
  const std::string secret = std::string(300, 'a') + "bcdefghij" + std::string(300, 'a');
  redactor.Add(secret);
  // The text has more a's in a row than either run of 300 in the secret, so no single match can
  // cover it. The number of marks is left open; only a surviving a fails.
  EXPECT_EQ(redactor.Redact(std::string(1000, 'a')).find('a'), std::string::npos);
  // The piece is five a's, the nine letters b to j, then six a's: it must go as one match, though
  // its ends also occur elsewhere in the secret.
  EXPECT_EQ(redactor.Redact("x" + secret.substr(295, 20) + "y"), "x***y");
}
