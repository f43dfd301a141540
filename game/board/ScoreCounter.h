// The running score and the best score, kept in the preference store: adding a move's
// points, raising the best score with it, telling when a game first reaches a best score
// there was, and the step by which a label counts up to a new score.
#pragma once

#include <cstdint>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/TextLabel.h"
#include "engine/UIText.h"

namespace game {

struct ScoreChange {
    int oldScore = 0;
    int oldBest = 0;
    int score = 0;
    int best = 0;
    // The move took the score from below a non-zero best score to at least that score.
    bool reachedRecord = false;
};

class ScoreCounter {
public:
    // Adds the points to the stored score and keeps the best score at least as high.
    static ScoreChange Add(int point);
    // How far a counting label moves in one frame when it is `gap` short of its target.
    static std::int64_t CountStep(std::int64_t gap);
    // Counts the labels (either may be null) up from one score to another, a step a frame.
    static engine::Routine CountUp(int oldScore, int newScore, engine::Ref<engine::TextLabel> worldLabel,
                                   engine::Ref<engine::UIText> screenLabel);
};

}  // namespace game
