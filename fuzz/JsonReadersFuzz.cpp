// The two record readers (JsonRecord on nlohmann, SimdRecordReader on simdjson) claim the same
// rules: given the same bytes, both read the record or both refuse it, and what they read is the
// same, field by field. Checked on the history answer (the one read on the fast parser) and on a
// record with a field of every kind the readers know.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ChatHistoryResponse.h"
#include "net/JsonRecord.h"
#include "net/SimdRecordReader.h"

namespace {

struct Leaf {
  std::string name{};
  int64_t count{};

  template <class V>
  void Visit(V&& v) {
    v("name", name);
    v("count", count);
  }
};

struct EveryKind {
  bool flag{};
  int small{};
  int64_t wide{};
  uint16_t unsignedShort{};
  double real{};
  std::string text{};
  std::optional<std::string> maybeText{};
  std::optional<int> nullable{};
  std::vector<int> numbers{};
  std::vector<std::string> texts{};
  Leaf leaf{};
  std::optional<Leaf> maybeLeaf{};
  std::optional<std::vector<Leaf>> leaves{};

  template <class V>
  void Visit(V&& v) {
    v("flag", flag);
    v("small", small);
    v("wide", wide);
    v("unsigned_short", unsignedShort);
    v("real", real);
    v("text", text);
    v("maybe_text", maybeText);
    v("nullable", nullable);
    v("numbers", numbers);
    v("texts", texts);
    v("leaf", leaf);
    v("maybe_leaf", maybeLeaf);
    v("leaves", leaves);
  }
};

// The record as one reader read it, written back (every field, in order), or none when refused.
template <class Read>
std::optional<std::string> Outcome(Read read) {
  try {
    return app::JsonRecord::Write(read());
  } catch (const app::JsonRecordError&) {
    return std::nullopt;
  }
}

template <class T>
void Compare(const std::string& text, const char* record) {
  const auto slow = Outcome([&] { return app::JsonRecord::Read<T>(text); });
  const auto fast = Outcome([&] { return app::SimdRecordReader::Read<T>(text); });
  if (slow != fast) {
    std::fprintf(stderr, "the readers disagree on a %s:\n  nlohmann: %s\n  simdjson: %s\n", record,
                 slow ? slow->c_str() : "(refused)", fast ? fast->c_str() : "(refused)");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Compare<app::ChatHistoryResponse>(text, "history answer");
  Compare<EveryKind>(text, "record of every kind");
  return 0;
}
