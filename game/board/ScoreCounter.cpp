#include "game/board/ScoreCounter.h"

#include <algorithm>
#include <limits>

#include "game/storage/PreferenceManager.h"

namespace game {

int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

ScoreChange ScoreCounter::Add(int point) {
    ScoreChange change;
    change.oldScore = PreferenceManager::CurrentScore();
    change.oldBest = PreferenceManager::BestScore();
    change.score = SaturatingAdd(change.oldScore, point);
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

}  // namespace game
