// The game-scene fixture lives in tests/support; the board tests still reach it by this name.
#pragma once

#include "tests/support/GameSceneFixture.h"

namespace game::testing {
using testsupport::GameSceneFixture;
}  // namespace game::testing
