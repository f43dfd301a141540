#include "game/board/ScoreCounter.h"

#include <algorithm>
#include <string>

#include "engine/Math.h"
#include "game/storage/PreferenceManager.h"

namespace game {

ScoreChange ScoreCounter::Add(int point) {
    ScoreChange change;
    change.oldScore = PreferenceManager::CurrentScore();
    change.oldBest = PreferenceManager::BestScore();
    change.score = engine::SaturatingAdd(change.oldScore, point);
    PreferenceManager::SetCurrentScore(change.score);
    change.reachedRecord = change.score >= change.oldBest && change.oldScore < change.oldBest && change.oldBest != 0;
    change.best = std::max(change.oldBest, change.score);
    if (change.best != change.oldBest) {
        PreferenceManager::SetBestScore(change.best);
    }
    return change;
}

// Big steps first so that any gap closes in a few frames; there is no step of 10,000.
std::int64_t ScoreCounter::CountStep(std::int64_t gap) {
    return gap > 10'000'000  ? 10'000'000
           : gap > 1'000'000 ? 1'000'000
           : gap > 100'000   ? 100'000
           : gap > 1'000     ? 1'000
           : gap > 100       ? 100
           : gap > 50        ? 50
           : gap > 10        ? 10
           : gap > 5         ? 5
                             : 1;
}

engine::Routine ScoreCounter::CountUp(int oldScore, int newScore, engine::Ref<engine::TextLabel> worldLabel,
                                      engine::Ref<engine::UIText> screenLabel) {
    // Counted in 64 bits so that the step past a score near the top of the range cannot wrap.
    std::int64_t current = oldScore;
    while (current <= newScore) {
        const std::string shown = std::to_string(current);
        if (engine::UIText* label = screenLabel.get(); label != nullptr) {
            label->text = shown;
        }
        if (engine::TextLabel* label = worldLabel.get(); label != nullptr) {
            label->text = shown;
        }
        current += CountStep(newScore - current);
        co_await engine::NextFrame{};
    }
}

}  // namespace game
