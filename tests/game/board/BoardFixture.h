// A small board scene for the board controller's tests: a 5 x 5 unit board area (0.625 per
// cell on 8 x 8), simple templates built in code, three ordinary and three power-up slots,
// score labels, a praise object, effects and an audio manager whose sounds the headless
// back end records. The level is given as text; sprites are made in memory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/UIText.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/audio/AudioManager.h"
#include "game/board/Cell.h"
#include "game/board/ClapText.h"
#include "game/board/CustomSlider.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/Plateform.h"
#include "game/board/SpawnPoint.h"
#include "game/model/Model.h"

namespace game::test {

inline constexpr float kBoardSide = 5.0F;
inline constexpr int kColours = 8;

engine::SpritePtr MakeSprite(const std::string& name);
// One catalogue entry; cells as (x, y) offsets, all NORMAL.
PatternData Entry(int id, std::vector<std::pair<int, int>> cells, int frequency = 0, int minBestScore = 0);
std::string LevelText(int size, const std::vector<PatternData>& catalogue);
// Two single cells for the first slots and two for the third: a level the checks accept.
std::string DefaultLevelText(int size = 8);

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the scene for this level and runs the first frame (the board's Start).
    void Build(const std::string& levelText = DefaultLevelText());

    GridCell* At(int x, int y) const;
    // Puts a placed piece cell of the given type on a board cell (a one-cell piece of its own,
    // outside the board's lists, standing for a piece placed earlier).
    Cell* Fill(int x, int y, int type = CellData::NORMAL);
    void FillRow(int y, std::vector<int> skipX = {});
    // Takes the drawn pieces away and puts pieces of these shapes into slots 0, 1, ...
    void ReplaceWaiting(const std::vector<std::vector<std::pair<int, int>>>& shapes);
    void FillColumn(int x, std::vector<int> skipY = {});
    // A piece built by the board in ordinary slot `slot` (power-up slot for a magic piece).
    Pattern* Spawn(std::vector<std::pair<int, int>> cells, int spriteIndex = -1, int slot = 0);
    Pattern* SpawnPowerUp(int type);
    // Lands the piece with its anchor on board cell (x, y), as the drag's landing does:
    // ordinary pieces and cross lasers are linked to the board cells, key and hammer only
    // remember their target.
    void Land(Pattern* piece, int x, int y);
    // Starts the drop resolution and steps frames until input is free again.
    void DropAndSettle(Pattern* piece, int maxFrames = 240);
    void Frames(int count) { scene->RunFrames(count); }

    std::vector<std::string> Sounds();
    void ClearSounds();
    std::vector<engine::TextLabel*> ShownPointTexts() const;

    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Scene> scene;
    std::filesystem::path dataDir;

    GameBoard* board = nullptr;
    Plateform* plateform = nullptr;
    ClapText* clap = nullptr;
    engine::TextLabel* currentScoreText = nullptr;
    engine::UIText* bestScoreText = nullptr;
    engine::UIText* rechanceScoreText = nullptr;
    CustomSlider* slider = nullptr;
    AudioManager* audio = nullptr;
    std::vector<engine::GameObject*> fillers;
};

}  // namespace game::test
