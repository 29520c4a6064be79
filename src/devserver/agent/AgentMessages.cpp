/*
 * Builds the JSON texts the agent sends into the room and parses the ones it accepts. The builders
 * share one serializer, and ordered_json keeps members in the order written here. Reading is
 * strict but does not throw on malformed input: whatever does not fit comes back as no value.
 */
#include "devserver/agent/AgentMessages.h"

#include <nlohmann/json.hpp>

namespace devserver {

namespace {

using Json = nlohmann::ordered_json;

// Texts come from the user; a broken one is sent with replacement characters, not dropped.
std::string Compact(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const char* Description(AgentMessages::Stage stage) {
  switch (stage) {
    case AgentMessages::Stage::Listening:
      return "聆听中";
    case AgentMessages::Stage::Thinking:
      return "思考中";
    case AgentMessages::Stage::Replying:
      return "回复中";
    case AgentMessages::Stage::Interrupted:
      return "被打断";
    case AgentMessages::Stage::Replied:
      return "回复完成";
  }
  // Reached only by a value outside the enum.
  return "";
}

}  // namespace

std::string AgentMessages::Subtitle(const std::string& text, int64_t timestamp,
                                    const std::string& userId, int round, int sequence) {
  const Json entry = {{"definite", true},  {"language", "zh"},       {"mode", 1},
                      {"paragraph", true}, {"roundId", round},       {"sequence", sequence},
                      {"text", text},      {"timestamp", timestamp}, {"userId", userId}};
  // The data member is a list even though it carries a single entry.
  return Compact({{"msg_type", "subv"}, {"type", "subtitle"}, {"data", Json::array({entry})}});
}

std::string AgentMessages::StageChange(Stage stage, int64_t eventTime, const std::string& userId,
                                       int round) {
  return Compact(
      {{"msg_type", "conv"},
       {"EventTime", eventTime},
       {"RoundID", round},
       {"Stage", {{"Code", static_cast<int>(stage)}, {"Description", Description(stage)}}},
       {"TaskId", "local-agent"},
       {"UserID", userId}});
}

std::string AgentMessages::TextUpdate(const std::string& content, int64_t timestamp) {
  return Compact({{"msg_type", "text_update"}, {"content", content}, {"timestamp", timestamp}});
}

std::string AgentMessages::BotExit() {
  return Compact({{"msg_type", "bot_exit"}});
}

std::optional<AgentMessages::Incoming> AgentMessages::Read(const std::string& text) {
  // With exceptions off, broken JSON yields a discarded value, which is not an object and so fails
  // the next check along with arrays and plain numbers.
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object()) {
    return std::nullopt;
  }
  const auto type = json.find("msg_type");
  const auto content = json.find("content");
  // The string checks must precede get, which throws on another type: a content of 5 gives no
  // value here.
  if (type == json.end() || !type->is_string() || content == json.end() || !content->is_string()) {
    return std::nullopt;
  }
  Incoming incoming{type->get<std::string>(), content->get<std::string>()};
  if (incoming.type != "text_chat" && incoming.type != "chat_form") {
    return std::nullopt;
  }
  return incoming;
}

}  // namespace devserver
