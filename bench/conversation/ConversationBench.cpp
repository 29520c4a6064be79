// The conversation's pure parts: punctuation cleaning of 1 MiB of mixed Chinese text against
// ICU's own category lookup of each UTF-16 unit of it (the run ends with their ratio), reading
// one room message from the agent, appending a transcript entry, and the interruption rewrite
// of a 2,000-entry transcript. Run a release build: bench_conversation
#include <benchmark/benchmark.h>
#include <unicode/uchar.h>

#include <random>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "conversation/AgentMessageReader.h"
#include "conversation/ChatHistoryManager.h"
#include "conversation/StringCleaner.h"
#include "conversation/TranscriptRewrite.h"
#include "platform/text/Utf16.h"
#include "support/MedianRatioReporter.h"

namespace {

constexpr size_t kTextBytes = 1 << 20;
constexpr int kTranscriptEntries = 2000;

// Chat-like text: sentences of one to three Chinese phrases, now and then a Latin word, a
// number or an emoji among them, each ended by a mark, drawn in a fixed pseudo-random order (no
// short period for the branch predictor to learn); about one character in eight is a mark.
const std::string& MixedChineseText() {
  static const std::string text = [] {
    const std::vector<std::string> phrases = {
        "今天天气很好", "我们一起去公园散步吧", "你在做什么", "我刚刚下班",   "这个周末有空吗",
        "谢谢你的关心", "我觉得这个主意不错",   "明白了",     "晚饭吃了什么", "早点休息",
    };
    const std::vector<std::string> inserts = {"AI", "2026", " ok ", "😀", "👍", "\u3000"};
    const std::vector<std::string> marks = {"，", "。", "、",  "？", "！", "：",   "；",
                                            "……", "——", "...", "?",  ",",  "“好”", "（笑）"};
    std::mt19937 order(20261223);
    const auto pick = [&](const std::vector<std::string>& from) -> const std::string& {
      return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(order)];
    };
    std::string out;
    while (out.size() < kTextBytes) {
      const int count = std::uniform_int_distribution<int>(1, 3)(order);
      for (int k = 0; k < count; ++k) {
        out += pick(phrases);
        if (std::uniform_int_distribution<int>(0, 5)(order) == 0) {
          out += pick(inserts);
        }
      }
      out += pick(marks);
    }
    return out;
  }();
  return text;
}

void BM_RemovePunctuation1MiB(benchmark::State& state) {
  const std::string& text = MixedChineseText();
  for (auto _ : state) {
    std::string cleaned = app::StringCleaner::RemovePunctuation(text);
    benchmark::DoNotOptimize(cleaned.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RemovePunctuation1MiB)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The anchor: only ICU's classification of every UTF-16 unit of the same text, nothing built.
void BM_IcuCharTypePerUnit1MiB(benchmark::State& state) {
  const std::u16string units = platform::Utf16::FromUtf8(MixedChineseText());
  for (auto _ : state) {
    unsigned sum = 0;
    for (const char16_t unit : units) {
      sum += static_cast<unsigned>(u_charType(unit));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MixedChineseText().size()));
}
BENCHMARK(BM_IcuCharTypePerUnit1MiB)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// For comparison, the cleaning done the plain way: the text turned into UTF-16, each unit
// classified by u_charType and replaced or kept, the result turned back.
void BM_IcuCleaningPerUnit1MiB(benchmark::State& state) {
  const std::string& text = MixedChineseText();
  for (auto _ : state) {
    std::u16string units = platform::Utf16::FromUtf8(text);
    for (char16_t& unit : units) {
      const bool punctuation = (U_MASK(u_charType(unit)) & U_GC_P_MASK) != 0;
      const bool kept = unit == u'!' || unit == u'.' || unit == u'?' || unit == u'~' ||
                        unit == 0xFF01 || unit == 0xFF1F;
      if (punctuation && !kept) {
        unit = u' ';
      }
    }
    std::string cleaned = platform::Utf16::ToUtf8(units);
    benchmark::DoNotOptimize(cleaned.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IcuCleaningPerUnit1MiB)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The agent's room message read as the screen reads it, once an iteration.
void ReadOver(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    app::AgentMessage message = app::AgentMessageReader::Read(text);
    benchmark::DoNotOptimize(message);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadSubtitle(benchmark::State& state) {
  const std::string text =
      R"({"data":[{"definite":true,"language":"zh","mode":1,"paragraph":false,"roundId":12,)"
      R"("sequence":3,"text":"你好，今天天气怎么样？我们一起出去走走吧。",)"
      R"("timestamp":1766500000123,"userId":"agent_0001"}],"type":"subtitle","msg_type":"subv"})";
  ReadOver(state, text);
}
BENCHMARK(BM_ReadSubtitle)->Repetitions(5)->ReportAggregatesOnly(true);

// The same subtitle as a sender that escapes everything outside ASCII writes it, cut inside an
// emoji at the end: every escape is looked at for a lone surrogate, and one is repaired.
void BM_ReadEscapedSubtitle(benchmark::State& state) {
  const std::string text =
      R"({"data":[{"definite":true,"language":"zh","mode":1,"paragraph":false,"roundId":12,)"
      R"("sequence":3,"text":"\u4f60\u597d\uff0c\u4eca\u5929\u5929\u6c14\u600e\u4e48)"
      R"(\u6837\uff1f\u6211\u4eec\u4e00\u8d77\u51fa\u53bb\u8d70\u8d70\u5427\ud83d",)"
      R"("timestamp":1766500000123,"userId":"agent_0001"}],"type":"subtitle","msg_type":"subv"})";
  ReadOver(state, text);
}
BENCHMARK(BM_ReadEscapedSubtitle)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadConversationState(benchmark::State& state) {
  const std::string text =
      R"({"EventTime":1766500000123,"RoundID":12,"Stage":{"Code":3,"Description":"replying"},)"
      R"("TaskId":"task_1","UserID":"1001","msg_type":"conv"})";
  ReadOver(state, text);
}
BENCHMARK(BM_ReadConversationState)->Repetitions(5)->ReportAggregatesOnly(true);

// One transcript entry for a subtitle: a new id and the copied text.
void BM_AddMessage(benchmark::State& state) {
  // The transcript is the launch's: the services own it.
  app::AppServices services;
  auto& store = app::ChatHistoryManager::Instance();
  const std::string text = "你好，今天天气怎么样？我们一起出去走走吧。";
  int64_t at = 1766500000000;
  for (auto _ : state) {
    store.AddMessage(text, false, ++at);
    if (store.GetAllMessages().size() >= 100000) {
      state.PauseTiming();
      store.ClearHistory();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddMessage)->Repetitions(5)->ReportAggregatesOnly(true);

// The transcript side of an interruption: the last agent reply of 2,000 entries is rewritten
// and the kept entries copied.
void BM_TranscriptRewrite2000(benchmark::State& state) {
  std::vector<app::ChatMessage> transcript;
  for (int i = 0; i < kTranscriptEntries; ++i) {
    transcript.emplace_back("这是第" + std::to_string(i) + "条消息，内容不长不短。", i % 2 == 0,
                            1766500000000 + i * 1000);
  }
  const int64_t lastReply = transcript[kTranscriptEntries - 1].created_at;
  for (auto _ : state) {
    auto kept = app::TranscriptRewrite::Apply(transcript, lastReply, "说到一半");
    benchmark::DoNotOptimize(kept->data());
  }
}
BENCHMARK(BM_TranscriptRewrite2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return bench::MedianRatioReporter::Main(
      argc, argv,
      {{"BM_IcuCharTypePerUnit1MiB", "BM_RemovePunctuation1MiB",
        "u_charType per unit / RemovePunctuation, medians over 1 MiB", " (target >= 4)"},
       {"BM_IcuCleaningPerUnit1MiB", "BM_RemovePunctuation1MiB",
        "plain cleaning with u_charType / RemovePunctuation", ""}});
}
