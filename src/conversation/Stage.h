#pragma once

#include <string>

namespace app {

// The agent's conversation state: `Code` drives the character, `Description` is logged.
struct Stage {
  int Code{};
  std::string Description{};

  template <class V>
  void Visit(V&& v) {
    v("Code", Code);
    v("Description", Description);
  }
};

}  // namespace app
