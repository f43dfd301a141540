// Every sound of the game by name. The values are fixed; the name is also the sound's file
// in content/sounds (NAME.wav).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace game {

enum class SoundName : std::int32_t {
    Ready = 0,
    BlockBreak = 1,
    Clap1 = 2,
    Clap2 = 3,
    Clap3 = 4,
    Clap4 = 5,
    Clap5 = 6,
    Clap6 = 7,
    Achievement = 8,
    Countdown = 9,
    Gameover = 10,
    MagicCellPopUp = 11,
    Hammer = 12,
    Key = 13,
    AdBreak = 14,
    ButtonClick = 15,
    BlockPlaced = 16,
    GameoverRechance = 17,
};

// The enumerator's own name; "" for a value outside the enumeration.
constexpr const char* SoundNameText(SoundName soundName) {
    constexpr std::array<const char*, 18> kNames{
        "Ready",  "BlockBreak", "Clap1",       "Clap2",       "Clap3",       "Clap4",
        "Clap5",  "Clap6",      "Achievement", "Countdown",   "Gameover",    "MagicCellPopUp",
        "Hammer", "Key",        "AdBreak",     "ButtonClick", "BlockPlaced", "GameoverRechance",
    };
    const auto index = static_cast<std::int32_t>(soundName);
    return index >= 0 && static_cast<std::size_t>(index) < kNames.size() ? kNames[static_cast<std::size_t>(index)] : "";
}

}  // namespace game
