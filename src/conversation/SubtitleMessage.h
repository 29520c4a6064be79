#pragma once

#include <string>
#include <vector>

#include "conversation/SubtitleData.h"

namespace app {

// "subv": what was said in the room, by the agent or (recognised) by the user. Only the first
// entry of `data` is shown.
struct SubtitleMessage {
  std::vector<SubtitleData> data{};
  std::string type{};
  std::string msg_type{};

  template <class V>
  void Visit(V&& v) {
    v("data", data);
    v("type", type);
    v("msg_type", msg_type);
  }
};

}  // namespace app
