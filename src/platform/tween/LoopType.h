#pragma once

namespace platform {

// How each loop after the first begins.
enum class LoopType {
  Restart,      // from the start again
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop continues from where the last one ended, by the same change
};

}  // namespace platform
