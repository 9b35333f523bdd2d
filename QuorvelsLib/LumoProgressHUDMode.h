#pragma once
// What the progress HUD shows above its text lines.

#include <cstdint>

namespace QuorvelsLib {

enum class LumoProgressHUDMode : std::int32_t {
  Spinner = 0,        // a large white spinner
  RoundProgress = 1,  // a LumoRoundProgressView showing Progress()
  Custom = 2,         // the caller's CustomView()
};

}  // namespace QuorvelsLib
