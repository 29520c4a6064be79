/*
 * Checks the placeholder formatter on its own, and the path of log calls through the shared logger
 * into a capture sink, which keeps records with level, text and a rising sequence number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/log/CaptureLogSink.h"
#include "platform/log/Log.h"

using namespace platform;

TEST(LogFormat, FillsNumberedPlaceholdersInOrder) {
  struct Case {
    std::string expected;
    std::string actual;
  };
  const std::optional<std::string> absent;
  // Placeholders that are not a number, not closed or without a matching argument stay as written.
  // Inserted text is not scanned again, so an argument "{1}" comes out unchanged. An empty
  // optional gives empty text, and 100.0f prints without a fraction.
  const Case cases[] = {
      {"a=1 b=2", Format("a={0} b={1}", 1, 2)},
      {"2 then 1", Format("{1} then {0}", 1, 2)},
      {"x x", Format("{0} {0}", "x")},
      {"True/False", Format("{0}/{1}", true, false)},
      {"100 0.5 0.2", Format("{0} {1} {2}", 100.0f, 0.5f, 0.2f)},
      {"-7 4294967295", Format("{0} {1}", -7, 4294967295u)},
      {"[]", Format("[{0}]", absent)},
      {"{1} stays", Format("{1} stays", "only one")},
      {"{x} {} {", Format("{x} {} {", 1)},
      {"用户信息: True", Format("用户信息: {0}", true)},
      {"{1}", Format("{0}", "{1}")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected);
  }
}

TEST(LogFormat, CaptureSinkSeesEveryLevelInOrder) {
  auto capture = std::make_shared<CaptureLogSink>();
  Logger::Instance().AddSink(capture);
  Log::Info("one {0}", 1);
  Log::Warning("two");
  Log::Error("three");
  Logger::Instance().RemoveSink(capture);
  Log::Info("not captured");

  const auto records = capture->Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].text, "one 1");
  EXPECT_EQ(records[0].level, LogLevel::Info);
  EXPECT_EQ(records[1].level, LogLevel::Warning);
  EXPECT_EQ(records[2].level, LogLevel::Error);
  EXPECT_LT(records[0].seq, records[1].seq);
  // The given sequence number is itself excluded: asking from the second record leaves the third
  // alone.
  EXPECT_EQ(capture->RecordsSince(records[1].seq).size(), 1u);
}
