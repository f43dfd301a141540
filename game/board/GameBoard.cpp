/*
 * Runs one block puzzle game from building the board to saving its progress. Start loads the
 * sprite sheets and builds the cells, then OnPlay either restores the saved game or draws new
 * pieces. A dropped piece goes through OnPatternDropped into ValidateDropPattern, which chooses
 * the cells to clear, starts the removal routines, scores, and waits for processIds to run empty
 * before it settles the move. Spawning, matching, removal, chest and game-over work is passed to
 * helper members built on this board. The cell and piece lists hold raw pointers, so whatever
 * destroys a cell or piece must also take it out of them.
 */
#include "game/board/GameBoard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <utility>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/JsonRecord.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteSheet.h"
#include "engine/Time.h"
#include "game/audio/AudioManager.h"
#include "game/audio/FeedbackType.h"
#include "game/audio/SoundName.h"
#include "game/audio/Vibration.h"
#include "game/board/Cell.h"
#include "game/board/ClapText.h"
#include "game/board/Clearing.h"
#include "game/board/CustomSlider.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/PieceSpawner.h"
#include "game/board/Plateform.h"
#include "game/board/SavedGame.h"
#include "game/board/ScoreCounter.h"
#include "game/board/SpawnPoint.h"
#include "game/model/SpawnPools.h"
#include "game/services/GameUtility.h"
#include "game/storage/PreferenceManager.h"
#include "game/ui/GameOver.h"
#include "game/ui/Home.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

constexpr float kCellsPerBoardArt = 8.0F;  // the board cell template is drawn for 8 rows
// Divides the gap between two neighbouring cells to give distBwTwoCell: cells 1.2 units apart give
// 1.0.
constexpr float kSnapDistanceDivisor = 1.2F;
// Seconds by which the removal of the origin cells runs ahead of the four directions that spread
// from them.
constexpr float kOriginRemovalLead = 0.05F;

// Power-up bonuses, added by PointsFor on top of the piece's cells and the line bonus.
constexpr int kHammerPoints = 10;
constexpr int kKeyPoints = 20;
constexpr int kCrossLaserPoints = 30;

// Start picks these by position, so the order must stay normal, highlighted, disabled, bomb.
const std::array<const char*, 4> kColourSheets{"GemsNormal", "GemsHighlited", "GemsDisabled", "GemsWithBomb"};

void Play(AudioManager* audioManager, SoundName sound) {
    if (audioManager != nullptr) {
        audioManager->PlayOnShot(sound);
    }
}

// Tells the backend about the game (a restart, a new best score) when the app's service runs.
void SyncUserData(bool uploadAdData) {
    if (GameUtility* utility = GameUtility::Instance(); utility != nullptr) {
        utility->SyncUserData(uploadAdData);
    }
}

// An empty board cell gives -1, so a caller can compare types without testing for null first.
int CellType(const Cell* cell) { return cell != nullptr ? cell->Type() : -1; }

// Routines outlive the call that starts them, so they get handles that can be asked again after a
// wait instead of raw pointers.
std::vector<engine::Ref<GridCell>> Refs(const std::vector<GridCell*>& cells) { return {cells.begin(), cells.end()}; }

std::vector<std::string> NamesOf(const std::vector<GridCell*>& cells) {
    std::vector<std::string> names;
    names.reserve(cells.size());
    for (const GridCell* cell : cells) {
        names.push_back(cell->gameObject().name());
    }
    return names;
}

}  // namespace

GameBoard* GameBoard::instance_ = nullptr;

// --- Start-up and the board ------------------------------------------------------------

void GameBoard::Awake() { instance_ = this; }

// A newer board may already have taken the instance in its own Awake; only the current holder
// clears it.
void GameBoard::OnDestroy() {
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

// The order matters: the container's renderer is looked up before GenerateGridCell, because
// BuildGridCells refuses to run without it, and play starts only when the board was really built.
void GameBoard::Start() {
    normalCellSprites_ = LoadSpriteSheet(kColourSheets[0]);
    highlighCellSprites_ = LoadSpriteSheet(kColourSheets[1]);
    disabledCellSprites_ = LoadSpriteSheet(kColourSheets[2]);
    bombCellSprites_ = LoadSpriteSheet(kColourSheets[3]);
    clapTextSprites_ = LoadSpriteSheet("ClapText");
    removal_.PrepareEffects();
    gridContainerSpriteRenderer =
        gridContainer != nullptr ? gridContainer->GetComponent<engine::SpriteRenderer>() : nullptr;
    gridCells_.clear();
    allPatterns_.clear();
    spawnPatterns_.clear();
    magicPatterns_.clear();
    ShowStoredScores();
    if (GenerateGridCell() && playOnStart) {
        OnPlay();
    }
}

void GameBoard::Update() {
    if (UIManager != nullptr || !isGameEnd_ || !gameOver_.IsFinished()) {
        return;
    }
    // Only the frame in which the first touch begins, or button 0 goes down, counts as a tap, so a
    // finger that is merely still resting on the screen does not restart. The touch is read only
    // after the count shows there is one.
    const bool tapped = engine::Input::UsesTouch() ? engine::Input::touchCount() > 0 &&
                                                         engine::Input::GetTouch(0).phase == engine::TouchPhase::Began
                                                   : engine::Input::GetMouseButtonDown(0);
    if (tapped) {
        OnRestart();
    }
}

// A loader that was set replaces the content files completely. A sheet that cannot be loaded gives
// an empty list, in which GetSprite then finds nothing and returns null.
std::vector<engine::SpritePtr> GameBoard::LoadSpriteSheet(const std::string& name) const {
    if (spriteSheetLoader) {
        return spriteSheetLoader(name);
    }
    const std::shared_ptr<engine::SpriteSheet> sheet = engine::SpriteSheet::Load(name);
    return sheet != nullptr ? sheet->sprites() : std::vector<engine::SpritePtr>{};
}

void GameBoard::ShowStoredScores() {
    if (currentScoreText != nullptr) {
        currentScoreText->text = std::to_string(PreferenceManager::CurrentScore());
    }
    if (bestScoreText != nullptr) {
        bestScoreText->text = std::to_string(PreferenceManager::BestScore());
    }
}

// Used for the first board and for each restart. The match counters go up before the build, so an
// attempt whose level cannot be loaded is counted too.
bool GameBoard::GenerateGridCell() {
    lastAdSeenTime = engine::Time::Now();
    PreferenceManager::SetTotalMatchCount(engine::SaturatingAdd(PreferenceManager::TotalMatchCount(), 1));
    PreferenceManager::SetMatchCountInterstitial(engine::SaturatingAdd(PreferenceManager::MatchCountInterstitial(), 1));
    // This calls into the hinted board cells, so it has to come before DestroyBoard destroys them.
    ResetSingleMatchFound();
    DestroyBoard();
    if (!LoadLevel() || !BuildGridCells()) {
        return false;
    }
    // Reached only once every cell exists. It also passes the new state to the resting art, so
    // setting isGameEnd_ directly would leave the two out of step.
    SetIsGameEnd(false);
    return true;
}

// Also runs before the very first build, where the lists are empty and the loops do nothing.
void GameBoard::DestroyBoard() {
    // A drop still resolving (or a piece still flying onto the board) belongs to the board
    // that is going away: its cells, pieces and points must not reach the new game, and the
    // input it held is free again.
    SetIsEventPause(false);
    StopRoutine(validateDropCoroutine);
    gameOver_.Stop();
    // These lists name or point at cells that are destroyed just below, so they are emptied with
    // the board.
    processIds.clear();
    removableGridCells.clear();
    matchedGridCells.clear();

    engine::Scene& scene = gameObject().scene();
    for (GridCell* cell : gridCells_) {
        cell->Clear();
        scene.Destroy(&cell->gameObject());
    }
    gridCells_.clear();
    for (Pattern* pattern : allPatterns_) {
        scene.Destroy(&pattern->gameObject());
    }
    allPatterns_.clear();
    // Every piece is gone, so no list may keep pointing at one.
    spawnPatterns_.clear();
    magicPatterns_.clear();
}

// Reading and parsing share one error string. Text from the file is parsed only if reading left
// that string empty; an override skips the reading but not the parsing.
bool GameBoard::LoadLevel() {
    std::string error;
    std::optional<GridData> level;
    if (levelTextOverride) {
        level = LoadGridData(*levelTextOverride, &error);
    } else {
        const std::string text = LoadLevelText(&error);
        if (error.empty()) {
            level = LoadGridData(text, &error);
        }
    }
    if (!level) {
        // The level ships with the app: without a usable one there is no game to play.
        levelError_ = error.empty() ? std::string("level file: it could not be read") : error;
        // Dropping the old level makes ValidateDropPattern return early instead of resolving a
        // drop against a board that is not there.
        gridData.reset();
        engine::Debug::LogError(levelError_);
        engine::Application::Quit(engine::Application::kExitFailure, levelError_);
        return false;
    }
    levelError_.clear();
    gridData = std::move(level);
    return true;
}

// Lays the cells out evenly over the container sprite's world bounds. gridData must be loaded
// already, which GenerateGridCell ensures by calling LoadLevel first.
bool GameBoard::BuildGridCells() {
    if (gridContainer == nullptr || gridContainerSpriteRenderer == nullptr) {
        engine::Debug::LogError("the board has no container sprite to lay its cells out on");
        return false;
    }
    const engine::Bounds area = gridContainerSpriteRenderer->bounds();
    const float minX = area.center.x - area.extents.x;
    const float minY = area.center.y - area.extents.y;
    const float width = 2.0F * area.extents.x;
    const float height = 2.0F * area.extents.y;
    const int rows = gridData->noOfRow;
    const int columns = gridData->noOfColumn;
    // Fewer rows mean larger cells: 10 rows give 8 / 10 = 0.8 and 4 rows give 2.0.
    scaleMultiplier_ = kCellsPerBoardArt / static_cast<float>(rows);
    const float pitchX = width / static_cast<float>(columns);
    const float pitchY = height / static_cast<float>(rows);

    engine::Scene& scene = gameObject().scene();
    int index = 0;
    // The cell with X 2 and Y 1 on a board of 8 rows gets index 1 * 8 + 2 = 10. RestorePlacedPiece
    // uses a saved gridIndex directly as a position in gridCells_, so swapping the loops would put
    // the pieces of existing saves on other cells.
    for (int j = 0; j < columns; ++j) {
        for (int i = 0; i < rows; ++i) {
            engine::GameObject* object = scene.Instantiate(gridCellPrefab, &gridContainer->transform());
            GridCell* cell = object != nullptr ? object->GetComponent<GridCell>() : nullptr;
            if (cell == nullptr) {
                engine::Debug::LogError("the board cell template has no GridCell");
                return false;
            }
            object->SetName("GridCell" + std::to_string(i) + std::to_string(j));
            cell->Index = index++;
            cell->X = i;
            cell->Y = j;
            engine::Transform& t = object->transform();
            // The added half pitch puts the cell's centre, not its corner, in the slot: with minX
            // -4 and a pitch of 1, the cell at i = 0 sits at x = -3.5.
            t.SetPosition(
                {minX + pitchX * (static_cast<float>(i) + 0.5F), minY + pitchY * (static_cast<float>(j) + 0.5F), 0.0F});
            const engine::Vector3 templateScale = t.localScale();
            t.SetLocalScale({templateScale.x * scaleMultiplier_, templateScale.y * scaleMultiplier_, 0.0F});
            cell->ShowFace(nullptr);
            gridCells_.push_back(cell);
        }
    }
    // Cells 0 and 1 lie next to each other, so their distance is one pitch. A board with a single
    // cell has no such pair and keeps the earlier value.
    if (gridCells_.size() >= 2) {
        distBwTwoCell = engine::Vector2::Distance(gridCells_[0]->transform().position().xy(),
                                                  gridCells_[1]->transform().position().xy()) /
                        kSnapDistanceDivisor;
    }
    return true;
}

// Takes the first sprite with exactly this name and steps over null entries; null when there is
// none.
engine::SpritePtr GameBoard::GetSprite(const std::vector<engine::SpritePtr>& sprites, const std::string& name) {
    const auto found = std::find_if(sprites.begin(), sprites.end(), [&name](const engine::SpritePtr& sprite) {
        return sprite && sprite->name() == name;
    });
    return found != sprites.end() ? *found : nullptr;
}

// --- Spawning --------------------------------------------------------------------------

void GameBoard::ResetLockCellCount() {
    // The running count and the rule drawn for it start afresh together, once per game through
    // StartPlay.
    totalCellGeneratedCount = 0;
    lockCellCountRule = PieceSpawner::DrawLockCellCountRule();
}

void GameBoard::GeneratePatterns() { spawner_.GeneratePatterns(); }

Pattern* GameBoard::InitPatternCell(std::unique_ptr<PatternData> patternDatum, SpawnPoint* spawnPoint) {
    return spawner_.InitPatternCell(std::move(patternDatum), spawnPoint);
}

Pattern* GameBoard::GenerateKey() { return spawner_.GeneratePowerUp(CellData::KEY, 0); }

Pattern* GameBoard::GenerateHammer() { return spawner_.GeneratePowerUp(CellData::HAMMER, 1); }

Pattern* GameBoard::GenerateCrossLaser() { return spawner_.GeneratePowerUp(CellData::CROSS_LASER, 2); }

// --- Placement matching ----------------------------------------------------------------

void GameBoard::UndoPreviews() { matcher_.UndoPreviews(); }

std::vector<GridCell*>& GameBoard::FindPattern(Pattern* pattern) { return matcher_.FindPattern(pattern); }

GridCell* GameBoard::GetMatchedBaseGridCell(Pattern* pattern) { return matcher_.GetMatchedBaseGridCell(pattern); }

std::vector<GridCell*>& GameBoard::GetMatchedGridCells(GridCell* baseGridCell, Pattern* pattern,
                                                       bool isManualMatching) {
    return matcher_.GetMatchedGridCells(baseGridCell, pattern, isManualMatching);
}

GridCell* GameBoard::GetCorrespondingGridCell(const std::vector<GridCell*>& gridCells, GridCell* baseGridCell,
                                              engine::Vector2 cellPattern) {
    return PlacementMatcher::GetCorrespondingGridCell(gridCells, baseGridCell, cellPattern);
}

// At most one drop is resolved at a time: an earlier routine is stopped before the next starts.
// The handle is kept so that DestroyBoard can stop it as well.
void GameBoard::OnPatternDropped(Pattern* pattern) {
    StopRoutine(validateDropCoroutine);
    validateDropCoroutine = StartRoutine(ValidateDropPattern(pattern));
}

// --- Drop resolution -------------------------------------------------------------------

// The board cells in the local lists stay valid across the waits: only a rebuild destroys
// board cells, and a rebuild stops this routine first.
engine::Routine GameBoard::ValidateDropPattern(engine::Ref<Pattern> dropPattern) {
    // Pieces take no input from here until the move has settled. The early return below has to
    // lift the pause again itself, as nothing after it runs.
    SetIsEventPause(true);
    removableGridCells.clear();
    processIds.clear();
    Play(audioManager, SoundName::BlockPlaced);

    Pattern* pattern = dropPattern.get();
    if (pattern == nullptr || !gridData) {
        SetIsEventPause(false);
        co_return;
    }
    // Kind, type and matched cells are copied now, because the piece may be gone after one of the
    // waits below. The raw pointer is used only before the first wait; later steps ask dropPattern
    // again.
    const bool isMagic = pattern->IsMagicPattern();
    const int cellType = pattern->FirstCellType();
    const std::vector<GridCell*> placed = pattern->MatchedGridCells();
    Clearing clearing(gridCells_, gridData->noOfRow);

    // A key acts only on a locked cell, which it turns into a normal one and leaves in place. A
    // hammer acts only on a normal cell, which becomes an origin of the clearing. Any other
    // pairing leaves the target as it is.
    if (isMagic && (cellType == CellData::KEY || cellType == CellData::HAMMER) && !placed.empty()) {
        GridCell* target = placed.front();
        Cell* targetCell = target->Cell;
        if (CellType(targetCell) == CellData::LOCK && cellType == CellData::KEY) {
            targetCell->CellData()->type = CellData::NORMAL;
            targetCell->SetDefaultSprite(targetCell->normalSprite);
            target->ShowFace(nullptr);
        } else if (CellType(targetCell) == CellData::NORMAL && cellType == CellData::HAMMER) {
            clearing.AddOrigin(target);
        }
    }
    // Runs for every piece, so a key or hammer can complete a line too; the flag is true only for
    // a cross laser.
    clearing.AddLinesThrough(placed, cellType == CellData::CROSS_LASER);
    removableGridCells = clearing.Removable();
    clearing.SortIntoDirections();
    // The wait further down ends only when this list is empty, so each name put in here has to be
    // taken out while the cells are removed.
    processIds = NamesOf(clearing.InRemovalOrder());
    const int totalRowColumn = clearing.LineCount();
    int breakPoint = 0;

    if (isMagic && cellType == CellData::KEY) {
        Play(audioManager, SoundName::Key);
    }
    if (!processIds.empty()) {
        Play(audioManager, isMagic && cellType == CellData::HAMMER ? SoundName::Hammer : SoundName::BlockBreak);
        // Shown before the first wait, while the piece is known to exist. With nothing to clear
        // this is skipped and breakPoint stays 0.
        breakPoint = comboFeedback_.Show(totalRowColumn, pattern->transform().position());
    }
    StartRoutine(RemoveCells(dropPattern, Refs(clearing.Origins()), 0.0F));
    co_await engine::WaitForSeconds{kOriginRemovalLead};

    clearing.SortOutwards();
    // Four routines run side by side, one per direction, so the clearing spreads from the piece in
    // all of them at once instead of one after another.
    for (const auto* list : {&clearing.Left(), &clearing.Right(), &clearing.Top(), &clearing.Bottom()}) {
        StartRoutine(RemoveCells(dropPattern, Refs(*list), 0.0F));
    }
    // The piece is asked for again after the wait. If it has been destroyed, PointsFor gets null
    // and counts no cells for it.
    SetCurrentPointToScore(PointsFor(dropPattern.get(), isMagic, cellType, breakPoint), true);
    if (totalRowColumn > 0) {
        SetChestProgress(totalRowColumn);
    }

    // Spent pieces may be destroyed only after the removal routines are done with the cells. A
    // drop that clears nothing has an empty list and passes straight through.
    while (!processIds.empty()) {
        co_await engine::NextFrame{};
    }

    RemoveSpentPieces(dropPattern.get(), isMagic);
    // The last waiting piece has been used, so a new set is drawn. This comes before the game-over
    // test, which must judge the new pieces and not an empty set.
    if (spawnPatterns_.empty()) {
        GeneratePatterns();
        UpdateGameProgressData();
    }
    // Cleared first so that the test below looks for a single fit afresh on the changed board.
    isSingleMatchFound = false;
    const bool over = IsGameOver(true);
    const engine::RoutineHandle branch = gameOver_.StartSettleBranch(over);
    // When a branch was started, this routine waits for it and ends there; the chest opening, the
    // release of input and the save below belong to a move after which play simply goes on.
    if (branch) {
        co_await branch;
        co_return;
    }
    // Input stays paused until the chest routine has finished, and the save comes last so that it
    // records the settled state.
    co_await chest_.StartOpening();
    SetIsEventPause(false);
    UpdateGameProgressData();
}

// The cells still on the dropped piece, the line bonus, and the power-up's own bonus.
int GameBoard::PointsFor(const Pattern* pattern, bool isMagic, int cellType, int breakPoint) const {
    // A piece with 4 cells left and a line bonus of 10 gives 14. A key with its one cell and no
    // line gives 1 + 0 + 20 = 21.
    int points = engine::SaturatingAdd(pattern != nullptr ? static_cast<int>(pattern->cells_.size()) : 0, breakPoint);
    if (isMagic) {
        // The cross laser bonus is the fallback for every magic piece that is neither hammer nor
        // key.
        points += cellType == CellData::HAMMER ? kHammerPoints
                  : cellType == CellData::KEY  ? kKeyPoints
                                               : kCrossLaserPoints;
    }
    return points;
}

void GameBoard::RemoveSpentPieces(Pattern* dropped, bool isMagic) {
    // A used power-up leaves its list before ManageChest runs, so the chest no longer finds it
    // there.
    if (isMagic) {
        std::erase(magicPatterns_, dropped);
        ManageChest();
    } else {
        // A normal piece stops waiting in its slot once dropped, but stays in allPatterns_ until
        // its last cell has been cleared.
        std::erase(spawnPatterns_, dropped);
    }
    // Walks backwards because erasing shifts the later entries down: after erasing index 3, the
    // old index 4 moves there, and it has been checked already. A dropped power-up goes even if it
    // still has cells.
    for (std::size_t i = allPatterns_.size(); i-- > 0;) {
        Pattern* candidate = allPatterns_[i];
        if (candidate->Cells().empty() || (isMagic && candidate == dropped)) {
            // The piece leaves all three lists before it is destroyed, so none of them is left
            // with a dangling pointer.
            std::erase(spawnPatterns_, candidate);
            std::erase(magicPatterns_, candidate);
            allPatterns_.erase(allPatterns_.begin() + static_cast<std::ptrdiff_t>(i));
            DestroyPattern(candidate);
        }
    }
}

void GameBoard::DestroyPattern(Pattern* pattern) {
    // Fit tests and previews leave piece cells on empty board cells; none may outlive its piece.
    for (GridCell* gridCell : gridCells_) {
        if (gridCell->Cell != nullptr && gridCell->Cell->Pattern == pattern) {
            gridCell->Cell = nullptr;
        }
    }
    gameObject().scene().Destroy(&pattern->gameObject());
}

// --- Removal and effects ---------------------------------------------------------------

engine::Routine GameBoard::RemoveCells(engine::Ref<Pattern> dropedPattern, std::vector<engine::Ref<GridCell>> gridCells,
                                       float delay) {
    return removal_.RemoveCells(std::move(dropedPattern), std::move(gridCells), delay);
}

engine::Routine GameBoard::ResizeCell(engine::Vector2 targetScale, engine::Ref<GridCell> gridCell) {
    return removal_.ResizeCell(targetScale, std::move(gridCell));
}

engine::Routine GameBoard::DisableGameObject(engine::Ref<engine::GameObject> target, float time) {
    co_await engine::WaitForSecondsRealtime{time};
    // The object may have been destroyed during the wait, so the handle is asked only now.
    if (engine::GameObject* object = target.get(); object != nullptr) {
        object->SetActive(false);
    }
}

// --- Scoring ---------------------------------------------------------------------------

void GameBoard::SetCurrentPointToScore(int point, bool willAnimate) {
    const ScoreChange change = ScoreCounter::Add(point);
    // The record is celebrated once, on the move that first reaches a best score there was.
    if (change.reachedRecord) {
        Play(audioManager, SoundName::Achievement);
        SyncUserData(false);
    }
    if (willAnimate) {
        // Each count-up drives one label and gets null for the other: the score is shown on the
        // world label, the best score on the screen label.
        StartRoutine(UpdateScore(change.oldScore, change.score, currentScoreText, nullptr));
        StartRoutine(UpdateScore(change.oldBest, change.best, nullptr, bestScoreText));
        return;
    }
    if (currentScoreText != nullptr) {
        currentScoreText->text = std::to_string(change.score);
    }
    if (bestScoreText != nullptr) {
        bestScoreText->text = std::to_string(change.best);
    }
}

engine::Routine GameBoard::UpdateScore(int oldScore, int newScore, engine::Ref<engine::TextLabel> worldLabel,
                                       engine::Ref<engine::UIText> screenLabel) {
    return ScoreCounter::CountUp(oldScore, newScore, std::move(worldLabel), std::move(screenLabel));
}

// --- Chest and power-ups ---------------------------------------------------------------

void GameBoard::SetChestProgress(int value) { chest_.SetChestProgress(value); }

engine::Routine GameBoard::GenerateMagicCells() { return chest_.GenerateMagicCells(); }

void GameBoard::OpenMagicBox(int magicCellId) { chest_.OpenMagicBox(magicCellId); }

void GameBoard::GenerateMagicCell(int magicCellId) { chest_.GenerateMagicCell(magicCellId); }

void GameBoard::ManageChest() { chest_.ManageChest(); }

void GameBoard::ClearMagicCells() { chest_.ClearMagicCells(); }

// --- Game-over test and the single-fit hint --------------------------------------------

bool GameBoard::IsGameOver(bool highlightSingleMatch) { return gameOver_.IsGameOver(highlightSingleMatch); }

// Gives the hinted cells their default sprites back and forgets them, then runs the game-over test
// again. Its result is dropped here; the call is made for the hint it may light.
void GameBoard::ResetSingleMatchFound() {
    isSingleMatchFound = false;
    for (GridCell* cell : singleMatchPatternCells) {
        cell->SetDefaultSprite();
    }
    singleMatchPatternCells.clear();
    IsGameOver(true);
}

// --- Game over and the second chance --------------------------------------------------

engine::Routine GameBoard::WaitForRechance() { return gameOver_.WaitForRechance(); }

void GameBoard::OnDismissPlayAdForRechance() { gameOver_.OnDismissPlayAdForRechance(); }

engine::Routine GameBoard::DisableAdBreak(float time) { return gameOver_.DisableAdBreak(time); }

void GameBoard::OnContinue() { gameOver_.OnContinue(); }

// --- Play lifecycle and the saved game -------------------------------------------------

// What a new game and a restart share.
void GameBoard::StartPlay() {
    Play(audioManager, SoundName::Ready);
    Vibration::Vibrate(FeedbackType::ImpactLight, PreferenceManager::IsVibrationOn());
    // The stored score must be zero before the next line, which adds 0 to it only to bring both
    // labels up to date.
    PreferenceManager::SetCurrentScore(0);
    SetCurrentPointToScore(0, true);
    ResetLockCellCount();
    ClearMagicCells();
    if (plateform != nullptr) {
        plateform->ActivatePowerUpSpanPoint();
        plateform->DisableMagicCellBadge();
    }
    gameOver_.Reset();
    if (UIManager != nullptr && UIManager->gameOver != nullptr) {
        // Taken before this game has scored anything, so it holds the best score from earlier
        // games.
        UIManager->gameOver->PreviousBestScore = PreferenceManager::BestScore();
    }
}

// Needs a built board, since restoring writes into its cells. A save without any pieces counts as
// no save, and a new game starts instead.
void GameBoard::OnPlay() {
    StartPlay();
    const std::optional<GameProgressData> saved = SavedGame::Read(*this);
    if (saved && !saved->patternDataPreferences.empty()) {
        ResetGameBoard(*saved);
        return;
    }
    GeneratePatterns();
    UpdateGameProgressData();
}

void GameBoard::OpenMenu() {
    Play(audioManager, SoundName::ButtonClick);
    if (UIManager != nullptr) {
        UIManager->OpenMenu();
    }
}

void GameBoard::Pause() {
    if (UIManager != nullptr && UIManager->home != nullptr) {
        UIManager->home->Show();
    }
}

// The pieces are drawn after the rebuild because DestroyBoard empties every piece list; drawn
// earlier, they would be destroyed with the old board.
void GameBoard::OnRestart() {
    StartPlay();
    EraseSavedGame();
    GenerateGridCell();
    GeneratePatterns();
    SyncUserData(true);
}

void GameBoard::UpdateGameProgressData() {
    std::string text = SavedGame::Write(SavedGame::Capture(*this));
    // A move that draws new pieces saves then and again as input comes free, mostly the same
    // game: the store's write is the dearest part of that frame, and it holds this already.
    if (text == savedText_ && PreferenceManager::GameProgressDataJson() == text) {
        // Both comparisons are needed. EraseSavedGame empties the store but leaves savedText_ as
        // it was, so comparing with savedText_ alone could skip a write the store needs.
        return;
    }
    // The same digest is logged before and after the write, so a "writing" line with no matching
    // "written" line shows that the app stopped in between.
    const std::string digest = std::to_string(SavedGame::Digest(text));
    // Development builds tell which save reached the store, for the kill tests.
    engine::Debug::Log("saved game writing: " + digest);
    PreferenceManager::SetGameProgressDataJson(text);
    engine::Debug::Log("saved game written: " + digest);
    // Remembered only after the store has the text, and moved last because the lines above still
    // read it.
    savedText_ = std::move(text);
}

void GameBoard::EraseSavedGame() {
    PreferenceManager::ClearGameProgressData();
    engine::Debug::Log("saved game erased");
}

void GameBoard::ResetGameBoard(const GameProgressData& gameProgressData) {
    spawnPatterns_.clear();
    // The saved score is added to the current one, so the score must be 0 at this point, as
    // StartPlay leaves it: 0 + 120 restores 120.
    SetCurrentPointToScore(gameProgressData.score, false);
    if (gameProgressData.currentChestValue > 0) {
        SetChestProgress(gameProgressData.currentChestValue);
    }
    for (const PatternDataPreference& saved : gameProgressData.patternDataPreferences) {
        const bool isMagic = saved.patternData.isMagicPattern;
        // spawnId is a position in the chosen slot list, so magic and normal pieces number their
        // slots separately. plateform has to be set, and the id must lie within that list.
        const auto& slots = isMagic ? plateform->PowerPatternSpawnPoints : plateform->PatternSpawnPoints;
        // The spawner takes ownership of the data, so it gets its own copy and the saved record
        // stays unchanged.
        Pattern* piece = InitPatternCell(std::make_unique<PatternData>(saved.patternData),
                                         slots[static_cast<std::size_t>(saved.spawnId)]);
        if (piece == nullptr) {
            // One piece that cannot be built is left out and the rest are still restored.
            continue;
        }
        piece->isPlaced_ = saved.isPlaced;
        piece->isEnablePattern_ = saved.isEnablePattern;
        if (saved.isPlaced) {
            RestorePlacedPiece(piece, saved);
        }
        if (isMagic) {
            ManageChest();
        }
    }
    // Run once all the pieces are back, since the hint depends on the whole board; the result is
    // not used.
    IsGameOver(true);
}

void GameBoard::RestorePlacedPiece(Pattern* piece, const PatternDataPreference& saved) {
    // A placed piece must not stay among the waiting ones, or spawnPatterns_ would not run empty
    // after the others are used and no new set would be drawn.
    std::erase(spawnPatterns_, piece);
    std::vector<Cell*>& cells = piece->Cells();
    // Cells and saved records are paired by position, and the loop stops at the end of the shorter
    // list.
    for (std::size_t i = 0; i < cells.size() && i < saved.cellPreferences.size(); ++i) {
        const CellPreference& cellSaved = saved.cellPreferences[i];
        Cell* cell = cells[i];
        cell->Id = cellSaved.id;
        cell->X = cellSaved.X;
        cell->Y = cellSaved.Y;
        // gridIndex is used without a range check here, so it must fit the board that was just
        // built.
        GridCell* gridCell = gridCells_[static_cast<std::size_t>(cellSaved.gridIndex)];
        // The link is set in both directions: the piece cell knows its board cell, and the board
        // cell its piece cell.
        cell->GridCell = gridCell;
        gridCell->Cell = cell;
        gridCell->IsPlaced = true;
        gridCell->ShowFace(nullptr);
    }
    piece->transform().SetPosition({saved.position.x, saved.position.y, 0.0F});
    piece->Scale(1.0F, 1.0F);
}

}  // namespace game
