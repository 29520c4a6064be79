/*
 * Appends sent texts and their results to one process-wide list; Entries returns that list itself,
 * so later changes show through the reference.
 */
#include "platform/rtc/SendJournal.h"

namespace platform::rtc {

namespace {
std::vector<SendJournal::Entry>& Journal() {
  static std::vector<SendJournal::Entry> entries;
  return entries;
}
}  // namespace

void SendJournal::Record(std::string text, int64_t result) {
  Journal().push_back({std::move(text), result});
}

const std::vector<SendJournal::Entry>& SendJournal::Entries() {
  return Journal();
}

void SendJournal::Clear() {
  Journal().clear();
}

}  // namespace platform::rtc
