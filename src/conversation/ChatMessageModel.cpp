/*
 * Packs a kind and its content into the JSON text of one outgoing room message.
 */
#include "conversation/ChatMessageModel.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace app {

ChatMessageModel::ChatMessageModel(std::string msgType, std::string messageContent)
    : msg_type(std::move(msgType)), content(std::move(messageContent)) {}

std::string ChatMessageModel::ToJson() const {
  // The ordered type keeps insertion order; plain json would sort content first.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["msg_type"] = msg_type;
  json["content"] = content;
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace app
