/*
 * Reports the chat as shown and as stored, and sends text through the same controls a person uses.
 * Bubbles reads the elements on screen while Transcript reads the message history, so the two can
 * differ while rows are still to be prepended. Say works the input field and button through
 * DriverActions, then learns the outcome from the send journal, not from the chat.
 */
#include "shell/DriverChat.h"

#include "conversation/ChatHistoryManager.h"
#include "conversation/Home.h"
#include "platform/engine/FrameLoop.h"
#include "platform/rtc/SendJournal.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/TextElement.h"
#include "shell/AppRuntime.h"
#include "shell/DriverActions.h"
#include "shell/DriverError.h"
#include "shell/DriverFields.h"

namespace shell {

namespace {

// Looks the screen up anew for each command and refuses when there is none, so callers use the
// reference without a null check.
app::Home& OpenHome(AppRuntime& runtime) {
  auto* home = runtime.Loop().Scenes().FindComponent<app::Home>();
  if (home == nullptr) {
    throw DriverError("no conversation screen is open");
  }
  return *home;
}

}  // namespace

DriverChat::Json DriverChat::Bubbles(AppRuntime& runtime, const DriverFields& fields) {
  fields.Allow({});
  const app::Home& home = OpenHome(runtime);
  Json bubbles = Json::array();
  if (home.chatScrollView != nullptr) {
    for (const auto& bubble : home.chatScrollView->Children()) {
      platform::TextElement* text = bubble->AsTextElement();
      bubbles.push_back(Json{{"text", text != nullptr ? Json(text->Text()) : Json()},
                             {"classes", bubble->Classes()}});
    }
  }
  // A list with rows still to prepend is only part of the chat. Without a scroll view the empty
  // list counts as complete.
  const bool whole = home.chatScrollView == nullptr || home.chatScrollView->RowsToPrepend() == 0;
  return Json{{"bubbles", std::move(bubbles)}, {"complete", whole}};
}

DriverChat::Json DriverChat::Transcript(const DriverFields& fields) {
  fields.Allow({});
  Json entries = Json::array();
  for (const app::ChatMessage& entry : app::ChatHistoryManager::Instance().GetAllMessages()) {
    entries.push_back(
        Json{{"id", entry.id ? Json(*entry.id) : Json()},
             {"user_id", entry.user_id},
             {"message_content", entry.message_content ? Json(*entry.message_content) : Json()},
             {"isUser", entry.isUser},
             {"created_at", entry.created_at}});
  }
  return Json{{"transcript", std::move(entries)}};
}

DriverChat::Json DriverChat::Say(AppRuntime& runtime, const DriverFields& fields) {
  fields.Allow({"text"});
  const std::string text = fields.String("text");
  OpenHome(runtime);
  // Taken before the tap: if the count is the same afterwards, nothing was recorded and both
  // answers are null. Otherwise the journal's last entry is reported.
  const uint64_t before = platform::rtc::SendJournal::Recorded();
  // As a person does it: the field focused, the text typed, the send button tapped.
  DriverActions::Focus(DriverFields(Json{{"cmd", "focus"}, {"name", "inputField"}}));
  DriverActions::Type(DriverFields(Json{{"cmd", "type"}, {"name", "inputField"}, {"text", text}}));
  DriverActions::Tap(DriverFields(Json{{"cmd", "tap"}, {"name", "input_clear"}}));
  const auto& journal = platform::rtc::SendJournal::Entries();
  if (platform::rtc::SendJournal::Recorded() == before) {
    return Json{{"sent", nullptr}, {"result", nullptr}};
  }
  return Json{{"sent", journal.back().text}, {"result", journal.back().result}};
}

}  // namespace shell
