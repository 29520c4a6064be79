/*
 * Converts a recording entry to and from a JSON object whose fields depend on its kind. The two
 * directions mirror each other and must change together: result is stored as "result" for a sent
 * message but as "status" for an answer, and text as "text" or "body".
 */
#include "session/SessionEntry.h"

namespace app {

namespace {

// Indexed by the numeric value of Kind, so the order here must match the enum; FromJson compares
// with the same words.
constexpr const char* kKinds[] = {"start", "received", "sent", "answer"};

}  // namespace

nlohmann::ordered_json SessionEntry::ToJson() const {
  nlohmann::ordered_json line{{"t_ms", offsetMs}, {"kind", kKinds[static_cast<int>(kind)]}};
  switch (kind) {
    case Kind::Start:
      line["wall_ms"] = wallMs;
      line["user_id"] = userId;
      break;
    case Kind::Received:
      line["from"] = from;
      line["text"] = text;
      break;
    case Kind::Sent:
      line["text"] = text;
      line["result"] = result;
      break;
    case Kind::Answer:
      line["path"] = path;
      line["status"] = result;
      line["body"] = text;
      break;
  }
  return line;
}

std::optional<SessionEntry> SessionEntry::FromJson(const nlohmann::json& line) {
  // Each key is tested before it is read, because operator[] on a const object must not be given a
  // missing key. The discarded value of a failed non-throwing parse is no object either, so it is
  // also turned down here.
  if (!line.is_object() || !line.contains("t_ms") || !line["t_ms"].is_number_integer() ||
      !line.contains("kind") || !line["kind"].is_string()) {
    return std::nullopt;
  }
  SessionEntry entry;
  entry.offsetMs = line["t_ms"].get<int64_t>();
  const std::string kind = line["kind"].get<std::string>();
  // Other fields are lenient: a missing or mistyped one becomes "" or 0. {"t_ms": 5, "kind":
  // "sent"} gives an entry with empty text and result 0.
  const auto text = [&](const char* name) {
    return line.contains(name) && line[name].is_string() ? line[name].get<std::string>()
                                                         : std::string();
  };
  const auto number = [&](const char* name) {
    return line.contains(name) && line[name].is_number_integer() ? line[name].get<int64_t>()
                                                                 : int64_t{0};
  };
  if (kind == "start") {
    entry.kind = Kind::Start;
    entry.wallMs = number("wall_ms");
    entry.userId = text("user_id");
  } else if (kind == "received") {
    entry.kind = Kind::Received;
    entry.from = text("from");
    entry.text = text("text");
  } else if (kind == "sent") {
    entry.kind = Kind::Sent;
    entry.text = text("text");
    entry.result = number("result");
  } else if (kind == "answer") {
    entry.kind = Kind::Answer;
    entry.path = text("path");
    entry.result = number("status");
    entry.text = text("body");
  } else {
    return std::nullopt;
  }
  return entry;
}

}  // namespace app
