// How long a toast stays: SHORT 2 s, MEDIUM 3.5 s, LONG (and any other value) 6 s.
#pragma once

#include <cstdint>

namespace vornik {

enum class ToastTime : std::int32_t { SHORT = 0, MEDIUM = 1, LONG = 2 };

}  // namespace vornik
