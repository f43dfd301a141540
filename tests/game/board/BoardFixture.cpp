/*
 * Builds a complete small game board in code and gives tests the means to set up positions and
 * play moves on it. SetUp opens a private preference store and resets shared state, Build creates
 * and wires the scene objects and runs one frame, and TearDown undoes it in reverse. After Build,
 * Fill and its row and column forms place earlier pieces, Spawn and SpawnPowerUp make new ones,
 * Land puts one on the board and DropAndSettle lets the board resolve it. The pointers kept in the
 * fixture refer to objects the scene owns, so they are valid only until TearDown.
 */
#include "game/board/BoardFixture.h"

#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/BoxCollider2D.h"
#include "engine/ParticleSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "game/audio/SoundName.h"

namespace game::test {

namespace {

// 5 / 8 = 0.625 units, the cell size of an 8 x 8 board. The templates use this value whatever size
// the level text gives.
constexpr float kPitch = kBoardSide / 8.0F;

engine::GameObject* MakeCellObject(engine::Scene& scene, const std::string& name, engine::Transform* parent) {
    engine::GameObject* object = scene.CreateGameObject(name, parent);
    object->AddComponent<Cell>();
    object->AddComponent<engine::SpriteRenderer>();
    return object;
}

// The sprite renderer sits on a child object and not beside the GridCell component, unlike in
// MakeCellObject.
engine::GameObject* BuildGridCell(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* object = scene.CreateGameObject("GridCellTemplate", parent);
    object->AddComponent<GridCell>();
    scene.CreateGameObject("Face", &object->transform())->AddComponent<engine::SpriteRenderer>();
    return object;
}

// Child k sits at (X, Y) = (k mod 5 - 2, k div 5 - 2), one cell pitch apart.
engine::GameObject* BuildPattern(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* object = scene.CreateGameObject("PatternTemplate", parent);
    auto* pattern = object->AddComponent<Pattern>();
    engine::GameObject* container = scene.CreateGameObject("cellContainer", &object->transform());
    // Five pitches, 3.125 units on each side, so the box covers all 25 cells laid out below.
    container->AddComponent<engine::BoxCollider2D>()->size = {kPitch * 5, kPitch * 5};
    for (int k = 0; k < 25; ++k) {
        engine::GameObject* cell = MakeCellObject(scene, "Cell" + std::to_string(k), &container->transform());
        cell->AddComponent<engine::BoxCollider2D>()->size = {kPitch, kPitch};
        // For k = 7 this gives (0, -1), and k = 12 is the centre (0, 0); k = 0 and k = 24 are the
        // opposite corners (-2, -2) and (2, 2).
        cell->transform().SetLocalPosition(
            {static_cast<float>(k % 5 - 2) * kPitch, static_cast<float>(k / 5 - 2) * kPitch, 0.0F});
    }
    pattern->cellContainer = container;
    return object;
}

engine::GameObject* BuildPointText(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* object = scene.CreateGameObject("PointTextTemplate", parent);
    scene.CreateGameObject("Label", &object->transform())->AddComponent<engine::TextLabel>();
    return object;
}

// The returned function holds its own copy of the name, because it is stored in the board and
// called long after this function has returned.
engine::Prefab EffectPrefab(std::string name) {
    return [name](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* object = scene.CreateGameObject(name, parent);
        object->AddComponent<engine::ParticleSystem>();
        return object;
    };
}

// Makes either kind of slot. With an outline it is an ordinary slot holding 25 outline cells;
// without one it is a power-up slot with a badge and its label. The pointers of the other kind are
// left unset.
SpawnPoint* BuildSlot(engine::Scene& scene, engine::Transform* parent, int id, engine::Vector3 position,
                      bool withOutline) {
    engine::GameObject* object = scene.CreateGameObject("Slot" + std::to_string(id), parent);
    object->transform().SetPosition(position);
    auto* slot = object->AddComponent<SpawnPoint>();
    slot->id = id;
    if (withOutline) {
        engine::GameObject* outline = scene.CreateGameObject("Outline", &object->transform());
        for (int k = 0; k < 25; ++k) {
            MakeCellObject(scene, "Outline" + std::to_string(k), &outline->transform());
        }
        slot->cellContainer = outline;
    } else {
        slot->badge = scene.CreateGameObject("Badge", &object->transform());
        slot->badgeText = slot->badge->AddComponent<engine::TextLabel>();
    }
    return slot;
}

// Stands in for loading a sprite sheet. "ClapText" has six named sprites; any other sheet name
// gives eight numbered ones, so "GemsNormal" yields GemsNormal_0 to GemsNormal_7. The position in
// the list is the sprite index.
std::vector<engine::SpritePtr> SheetSprites(const std::string& sheet) {
    std::vector<engine::SpritePtr> sprites;
    if (sheet == "ClapText") {
        for (const char* name : {"ClapText_Good", "ClapText_Great", "ClapText_Awesome", "ClapText_Excellent",
                                 "ClapText_Perfect", "ClapText_Amazing"}) {
            sprites.push_back(MakeSprite(name));
        }
        return sprites;
    }
    for (int k = 0; k < kColours; ++k) {
        sprites.push_back(MakeSprite(sheet + "_" + std::to_string(k)));
    }
    return sprites;
}

}  // namespace

// Makes a sprite with no texture: 80 px at 128 px per unit is 0.625 units, one cell of an 8 x 8
// board. Each call returns a new object, so two sprites of the same name differ as pointers and
// have to be compared by name.
engine::SpritePtr MakeSprite(const std::string& name) {
    return std::make_shared<const engine::Sprite>(name, nullptr, engine::PixelRect{0, 0, 80, 80},
                                                  engine::Vector2{0.5F, 0.5F}, 128.0F);
}

// Fields not passed in, such as spriteIndex and isMagicPattern, keep the defaults of PatternData,
// as does the type of each cell.
PatternData Entry(int id, std::vector<std::pair<int, int>> cells, int frequency, int minBestScore) {
    PatternData entry;
    entry.id = id;
    entry.frequency = frequency;
    entry.minBestScore = minBestScore;
    for (const auto& [x, y] : cells) {
        CellData cell;
        cell.x = x;
        cell.y = y;
        entry.cellData.push_back(cell);
    }
    return entry;
}

// Writes the catalogue as the JSON text the board reads as its level. One size serves for both
// rows and columns, so these boards are square, which At relies on.
std::string LevelText(int size, const std::vector<PatternData>& catalogue) {
    nlohmann::json entries = nlohmann::json::array();
    for (const PatternData& entry : catalogue) {
        nlohmann::json cells = nlohmann::json::array();
        for (const CellData& cell : entry.cellData) {
            cells.push_back({{"type", cell.type}, {"x", cell.x}, {"y", cell.y}});
        }
        entries.push_back({{"id", entry.id},
                           {"spriteIndex", entry.spriteIndex},
                           {"isMagicPattern", entry.isMagicPattern},
                           {"frequency", entry.frequency},
                           {"minBestScore", entry.minBestScore},
                           {"cellData", cells}});
    }
    return nlohmann::json{{"noOfRow", size}, {"noOfColumn", size}, {"patternData", entries}}.dump();
}

std::string DefaultLevelText(int size) {
    // The shapes are a single cell, a horizontal pair, a vertical pair and a diagonal pair; the
    // first two have frequency 0 and the last two 1.
    return LevelText(size, {Entry(1, {{0, 0}}), Entry(2, {{0, 0}, {1, 0}}), Entry(3, {{0, 0}, {0, 1}}, 1),
                            Entry(4, {{0, 0}, {1, 1}}, 1)});
}

void BoardFixture::SetUp() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at the same time, and the counter separates
    // the tests within one process.
    dataDir = std::filesystem::temp_directory_path() /
              ("board-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dataDir);
    engine::PlayerPrefs::Open(dataDir / "prefs.sqlite");
    // The seed and the static lastIndex would otherwise carry over from the test before, and the
    // pieces drawn would depend on the order in which tests run.
    engine::Random::Seed(7);
    Pattern::lastIndex = -1;
    scene = std::make_unique<engine::Scene>(&backend);
}

void BoardFixture::TearDown() {
    // The scene goes first, while the store is still open for anything its objects do on the way
    // out. The store is then closed before its folder is deleted.
    scene.reset();
    engine::PlayerPrefs::Close();
    engine::Application::ClearQuitRequest();
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(dataDir, ignored);
}

void BoardFixture::Build(const std::string& levelText) {
    engine::Scene& s = *scene;
    {
        // Start-up of the new components waits until this scope closes, so the board finds its
        // fields, prefabs and level text already set. Anything assigned after the closing brace
        // would come too late for that.
        engine::Scene::BuildScope build(s);
        engine::GameObject* gridContainer = s.CreateGameObject("GridContainer");
        // A 640 px sprite at 128 px per unit: exactly the 5 x 5 cell area.
        gridContainer->AddComponent<engine::SpriteRenderer>()->sprite = std::make_shared<const engine::Sprite>(
            "BoardArea", nullptr, engine::PixelRect{0, 0, 640, 640}, engine::Vector2{0.5F, 0.5F}, 128.0F);
        engine::GameObject* pieces = s.CreateGameObject("Board");

        engine::GameObject* platform = s.CreateGameObject("Plateform");
        plateform = platform->AddComponent<Plateform>();
        // The ordinary slots lie at x = -1.75, 0 and 1.75 on y = -4; the power-up slots below them
        // in the code lie closer together, at x = -1, 0 and 1 on y = -3.2.
        for (int i = 0; i < 3; ++i) {
            plateform->PatternSpawnPoints.push_back(
                BuildSlot(s, &platform->transform(), i, {-1.75F + 1.75F * static_cast<float>(i), -4.0F, 0.0F}, true));
        }
        for (int i = 0; i < 3; ++i) {
            plateform->PowerPatternSpawnPoints.push_back(
                BuildSlot(s, &platform->transform(), i, {-1.0F + 1.0F * static_cast<float>(i), -3.2F, 0.0F}, false));
        }

        engine::GameObject* clapHolder = s.CreateGameObject("ClapHolder");
        engine::GameObject* clapObject = s.CreateGameObject("ClapText", &clapHolder->transform());
        clapObject->AddComponent<engine::SpriteRenderer>();
        clap = clapObject->AddComponent<ClapText>();
        // The praise object starts hidden, as do the rechance and ad break views further down, so
        // a test that finds one of them active knows that play has switched it on.
        clapObject->SetActive(false);

        currentScoreText = s.CreateGameObject("CurrentScore")->AddComponent<engine::TextLabel>();
        bestScoreText = s.CreateGameObject("BestScore")->AddComponent<engine::UIText>();
        slider = s.CreateGameObject("ChestBar")->AddComponent<CustomSlider>();

        audio = s.CreateGameObject("Audio")->AddComponent<AudioManager>();
        // One entry for each sound from 0 up to GameoverRechance, 18 in all. A sound added after
        // that one needs a new bound here, or it would have no entry and be skipped silently.
        // Clips are named after their sound, which is the name that Sounds() returns.
        for (int k = 0; k <= static_cast<int>(SoundName::GameoverRechance); ++k) {
            AudioCollection entry;
            entry.soundName = static_cast<SoundName>(k);
            entry.audioClip = std::make_shared<engine::AudioClip>(SoundNameText(entry.soundName), 0.5F);
            audio->audioCollections.push_back(entry);
        }

        engine::GameObject* rechanceView = s.CreateGameObject("Rechance");
        rechanceScoreText =
            s.CreateGameObject("RechanceScore", &rechanceView->transform())->AddComponent<engine::UIText>();
        rechanceView->SetActive(false);
        engine::GameObject* adBreak = s.CreateGameObject("AdBreak");
        adBreak->SetActive(false);

        board = s.CreateGameObject("GameBoard")->AddComponent<GameBoard>();
        board->audioManager = audio;
        board->rechance = rechanceView;
        board->currentScoreRechanceText = rechanceScoreText;
        board->adBreakView = adBreak;
        board->board = pieces;
        board->gridContainer = gridContainer;
        board->clapText = clap;
        board->bestScoreText = bestScoreText;
        board->currentScoreText = currentScoreText;
        board->plateform = plateform;
        board->customSlider = slider;
        // Prefabs are plain functions taking a scene and a parent, so each use builds a fresh
        // object.
        board->gridCellPrefab = BuildGridCell;
        board->patternPrefab = BuildPattern;
        board->pointCollectTextPrefab = BuildPointText;
        // One bloom effect per colour, in the same order as the numbered sprites from
        // SheetSprites.
        for (int k = 0; k < kColours; ++k) {
            board->bloomEffectPrefabs.push_back(EffectPrefab("Bloom" + std::to_string(k)));
        }
        board->blockBreakEffectPrefab = EffectPrefab("Shards");
        board->dustEffectPrefab = EffectPrefab("Dust");
        for (int k = 0; k < 3; ++k) {
            board->blockShapeMaterials.push_back(engine::Material{"Shard" + std::to_string(k), nullptr, {}});
        }
        board->normalGridCellSprite = MakeSprite("EmptyCell");
        board->highlightEmptyGridCellSprite = MakeSprite("HintCell");
        board->highlightCrossLaserSprite = MakeSprite("LaserPreviewCell");
        board->keyCellSprite = MakeSprite("KeyCell");
        board->hammerCellSprite = MakeSprite("HammerCell");
        board->crossLaserCellSprite = MakeSprite("CrossLaserCell");
        board->lockCellSprite = MakeSprite("LockCell");
        board->levelTextOverride = levelText;
        board->spriteSheetLoader = SheetSprites;
    }
    // Runs after the scope has closed, because the board's own start happens in this frame; the
    // grid cells that At looks up are there afterwards.
    scene->Frame();
}

GridCell* BoardFixture::At(int x, int y) const {
    const int rows = board->gridData->noOfRow;
    // Cells are stored row by row: on 8 x 8, (3, 2) is index 2 * 8 + 3 = 19. Keep x below the
    // board size, since (8, 0) would give index 8, which is the cell (0, 1); an index past the end
    // throws.
    return board->GridCells().at(static_cast<std::size_t>(y * rows + x));
}

// Does by hand what a landing would leave behind, without the board taking part: no move is
// resolved and no line is checked. The target is not tested for being free, so filling a cell
// twice leaves the first filler in the scene with its link to the cell intact.
Cell* BoardFixture::Fill(int x, int y, int type) {
    GridCell* gridCell = At(x, y);
    engine::GameObject* holder = scene->CreateGameObject("Filler");
    auto* piece = holder->AddComponent<Pattern>();
    auto datum = std::make_unique<PatternData>();
    CellData data;
    data.type = type;
    datum->cellData.push_back(data);
    // The piece takes ownership of the datum, whose single cell carries the requested type.
    piece->SetPatternDatum(std::move(datum));

    Cell* cell = MakeCellObject(*scene, "FillerCell", &holder->transform())->GetComponent<Cell>();
    cell->transform().SetPosition(gridCell->transform().position());
    cell->Pattern = piece;
    cell->normalSprite = MakeSprite("GemsNormal_5");
    cell->highlightSprite = MakeSprite("GemsHighlited_5");
    cell->crossHighlightSprite = MakeSprite("GemsWithBomb_5");
    cell->disabledSprite = MakeSprite("GemsDisabled_5");
    // A lock shows the board's own lock sprite, while every other type looks like an ordinary gem.
    cell->SetDefaultSprite(type == CellData::LOCK ? board->lockCellSprite : cell->normalSprite);
    piece->SetCells({cell});
    // The link has to be made in both directions, grid cell to piece cell and back, along with the
    // placed flag; code that starts from either side must reach the other.
    gridCell->Cell = cell;
    gridCell->IsPlaced = true;
    cell->GridCell = gridCell;
    fillers.push_back(holder);
    return cell;
}

void BoardFixture::ReplaceWaiting(const std::vector<std::vector<std::pair<int, int>>>& shapes) {
    // Loops over a copy, so changes to the board's list during removal cannot upset the iteration.
    // Each piece leaves AllPatterns before it is destroyed, so that list keeps no pointer to it.
    for (Pattern* piece : std::vector<Pattern*>(board->SpawnPatterns())) {
        std::erase(board->AllPatterns(), piece);
        scene->Destroy(&piece->gameObject());
    }
    board->SpawnPatterns().clear();
    for (std::size_t slot = 0; slot < shapes.size(); ++slot) {
        // The slot number also serves as the sprite index, giving each piece its own colour. There
        // are three ordinary slots, so a fourth shape would throw in Spawn.
        Spawn(shapes[slot], static_cast<int>(slot), static_cast<int>(slot));
    }
}

void BoardFixture::FillRow(int y, std::vector<int> skipX) {
    for (int x = 0; x < board->gridData->noOfRow; ++x) {
        if (std::find(skipX.begin(), skipX.end(), x) == skipX.end()) {
            Fill(x, y);
        }
    }
}

void BoardFixture::FillColumn(int x, std::vector<int> skipY) {
    for (int y = 0; y < board->gridData->noOfColumn; ++y) {
        // Cells already filled are passed over, so a row and a column can cross. FillRow has no
        // such check: call it first and FillColumn second.
        if (std::find(skipY.begin(), skipY.end(), y) == skipY.end() && !At(x, y)->IsFilled()) {
            Fill(x, y);
        }
    }
}

Pattern* BoardFixture::Spawn(std::vector<std::pair<int, int>> cells, int spriteIndex, int slot) {
    // The number 100 is clear of the ids 1 to 4 in the default level, so a test piece is not
    // mistaken for a catalogue entry.
    PatternData entry = Entry(100, std::move(cells));
    entry.spriteIndex = spriteIndex;
    // The board receives a clone, as the local entry ends with this call. A slot outside 0 to 2
    // throws.
    return board->InitPatternCell(entry.DeepClone(), plateform->PatternSpawnPoints.at(static_cast<std::size_t>(slot)));
}

// Goes through the board's own generators, so the piece is made as in play. Any type other than
// key or hammer gives a cross laser.
Pattern* BoardFixture::SpawnPowerUp(int type) {
    switch (type) {
        case CellData::KEY: return board->GenerateKey();
        case CellData::HAMMER: return board->GenerateHammer();
        default: return board->GenerateCrossLaser();
    }
}

void BoardFixture::Land(Pattern* piece, int x, int y) {
    // Where a release would leave it: the anchor over the board cell, matched by the board,
    // then settled by the piece's own landing.
    const engine::Vector3 target = At(x, y)->transform().position();
    const engine::Vector3 anchor = piece->BaseCell()->transform().position();
    // Moves the whole piece by the distance its anchor is off: with the anchor at (1, 1), the
    // target at (3, 2) and the piece at (0, 0), the piece goes to (2, 1). The match below reads
    // positions, so it has to come after this.
    piece->transform().SetPosition(piece->transform().position() + (target - anchor));
    piece->MatchedGridCells() = board->FindPattern(piece);
    const auto base = std::find_if(piece->MatchedGridCells().begin(), piece->MatchedGridCells().end(),
                                   [](const GridCell* cell) { return cell->IsBaseGridCell; });
    // A failed assertion leaves only this function, not the test that called it; the piece then
    // stays where it was moved, unsettled.
    ASSERT_NE(base, piece->MatchedGridCells().end()) << "the piece does not fit at " << x << ", " << y;
    // Set before settling, since the landing takes its target from here.
    piece->baseGridCell = *base;
    piece->SettleOnBoard();
}

void BoardFixture::DropAndSettle(Pattern* piece, int maxFrames) {
    board->OnPatternDropped(piece);
    // The limit turns a drop that never finishes into a failed test and not an endless loop. If
    // the board is not paused after the drop, no frame is run at all.
    for (int i = 0; i < maxFrames && board->IsEventPause(); ++i) {
        scene->Frame();
    }
    ASSERT_FALSE(board->IsEventPause()) << "the drop did not settle";
}

// Lists the clips started since the last ClearSounds, in order and with repeats; stop, mute and
// other recorded calls are left out.
std::vector<std::string> BoardFixture::Sounds() {
    std::vector<std::string> played;
    for (const engine::HeadlessAudio::Call& call : backend.audio().calls()) {
        if (call.what == "play") {
            played.push_back(call.clip);
        }
    }
    return played;
}

// Call this just before the action under test, or sounds from Build and earlier moves are counted
// with it.
void BoardFixture::ClearSounds() { backend.audio().ClearCalls(); }

std::vector<engine::TextLabel*> BoardFixture::ShownPointTexts() const {
    std::vector<engine::TextLabel*> shown;
    for (const engine::Ref<engine::GameObject>& member : board->pointCollectionTexts.Members()) {
        // A member can be an empty reference or belong to a hidden object; both are passed over,
        // which leaves the texts active in the scene at this moment.
        if (member && member->activeInHierarchy()) {
            shown.push_back(member->GetComponent<engine::TextLabel>());
        }
    }
    return shown;
}

}  // namespace game::test
