// The board controller: the single component that owns the board cells, the pieces and all
// play state for the life of the scene. It builds the board from the level file before its
// first frame (Start), draws pieces into the slots, matches a dragged piece against the
// board, resolves each drop (line clears from the piece outwards, effects, scoring) and
// settles the move. Input to pieces is gated by IsEventPause, IsMagicBoxOpen and IsGameEnd.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/UIText.h"
#include "game/board/CellRemoval.h"
#include "game/board/Chest.h"
#include "game/board/ComboFeedback.h"
#include "game/board/EffectPool.h"
#include "game/board/GameOverSequence.h"
#include "game/board/PieceSpawner.h"
#include "game/board/PlacementMatcher.h"
#include "game/board/RestingArt.h"
#include "game/model/Model.h"

namespace game {

class AudioManager;
class UIManager;
class Cell;
class ClapText;
class CustomSlider;
class GridCell;
class Pattern;
class Plateform;
class SpawnPoint;
class UnlockChest;

// What the configuration record says about ad breaks.
struct AdBreakPolicy {
    bool isAdFreeUser = false;
    int adBreakTime = 0;  // whole seconds of game time between two breaks
};

class GameBoard : public engine::Component {
public:
    static constexpr int MaxChestProgressDefault = 7;
    static GameBoard* Instance() { return instance_; }

    // Scene references, set by the scene builder.
    AudioManager* audioManager = nullptr;
    ::game::UIManager* UIManager = nullptr;  // the screens; none in board-only scenes
    engine::GameObject* adBreakView = nullptr;
    engine::GameObject* rechance = nullptr;
    engine::GameObject* board = nullptr;
    engine::GameObject* gridContainer = nullptr;
    ClapText* clapText = nullptr;
    engine::UIText* bestScoreText = nullptr;
    engine::TextLabel* currentScoreText = nullptr;
    engine::UIText* currentScoreRechanceText = nullptr;
    engine::UIText* rechanceCountdownText = nullptr;  // whole seconds left of the second chance
    engine::Prefab gridCellPrefab;
    engine::Prefab patternPrefab;
    engine::Prefab pointCollectTextPrefab;
    Plateform* plateform = nullptr;
    CustomSlider* customSlider = nullptr;
    UnlockChest* unlockChest = nullptr;
    engine::SpritePtr normalGridCellSprite;
    engine::SpritePtr highlightEmptyGridCellSprite;
    engine::SpritePtr highlightCrossLaserSprite;
    engine::SpritePtr keyCellSprite;
    engine::SpritePtr hammerCellSprite;
    engine::SpritePtr crossLaserCellSprite;
    engine::SpritePtr lockCellSprite;

    // Effects, set by the scene builder.
    std::vector<engine::Prefab> bloomEffectPrefabs;  // one per colour index
    engine::Prefab blockBreakEffectPrefab;
    engine::Prefab dustEffectPrefab;
    std::vector<engine::Material> blockShapeMaterials;

    // Where the level and the sprite sheets come from: the content files unless a test or a
    // tool gives its own (the level text still goes through the same checks).
    std::optional<std::string> levelTextOverride;
    // The configuration record's ad-break timing once the app has one; no record, no break.
    std::function<std::optional<AdBreakPolicy>()> adBreakSource;
    // Play starts by itself after the board is built, until a screen flow calls OnPlay.
    bool playOnStart = true;
    std::function<std::vector<engine::SpritePtr>(const std::string& sheetName)> spriteSheetLoader;

    // Board state.
    engine::SpriteRenderer* gridContainerSpriteRenderer = nullptr;
    std::optional<GridData> gridData;
    EffectPool bloomEffects;
    EffectPool blockBreakEffects;
    EffectPool dustEffects;
    EffectPool pointCollectionTexts;  // members are the label objects
    int CurrentChestValue = 0;
    int MaxChestValue = MaxChestProgressDefault;
    // Chest openings and power-ups of each kind in the current cycle of openings; they live
    // as long as the app, across games, and are not saved.
    int totalGeneratedMagicCell = 0;
    int totalGeneratedHammer = 0;
    int totalGeneratedKey = 0;
    int totalGeneratedLaser = 0;
    // The counts the power-up badges showed at the last recount.
    int prevKeyPatternCount = 0;
    int prevHammerPatternCount = 0;
    int prevCrossLaserPatternCount = 0;
    float distBwTwoCell = 0.0F;
    // World y that the top of a held piece never passes, so it stays clear of the header
    // drawn over the world; set by the scene.
    float heldPieceCeiling = std::numeric_limits<float>::max();
    float lastAdSeenTime = 0.0F;
    int totalCellGeneratedCount = 0;
    int lockCellCountRule = 0;
    std::vector<GridCell*> matchedGridCells;
    engine::RoutineHandle validateDropCoroutine;
    std::vector<GridCell*> removableGridCells;
    std::vector<std::string> processIds;
    bool isSingleMatchFound = false;
    std::vector<GridCell*> singleMatchPatternCells;
    bool isWaitForCloseAd = false;
    bool isRewarded = false;

    // Properties.
    const std::vector<engine::SpritePtr>& NormalCellSprites() const { return normalCellSprites_; }
    const std::vector<engine::SpritePtr>& HighlighCellSprites() const { return highlighCellSprites_; }
    const std::vector<engine::SpritePtr>& DisabledCellSprites() const { return disabledCellSprites_; }
    const std::vector<engine::SpritePtr>& BombCellSprites() const { return bombCellSprites_; }
    const std::vector<engine::SpritePtr>& ClapTextSprites() const { return clapTextSprites_; }
    std::vector<GridCell*>& GridCells() { return gridCells_; }
    std::size_t GridCellCount() const { return gridCells_.size(); }
    std::vector<Pattern*>& AllPatterns() { return allPatterns_; }
    std::vector<Pattern*>& SpawnPatterns() { return spawnPatterns_; }
    std::vector<Pattern*>& MagicPatterns() { return magicPatterns_; }
    float ScaleMultiplier() const { return scaleMultiplier_; }
    bool IsGameEnd() const { return isGameEnd_; }
    bool IsMagicBoxOpen() const { return isMagicBoxOpen_; }
    bool IsEventPause() const { return isEventPause_; }
    void SetIsEventPause(bool value) { isEventPause_ = value; }
    // Set when the level file could not be used; the board is then not built.
    const std::string& LevelError() const { return levelError_; }

    GameBoard() = default;

    // Start-up and the board.
    void Awake() override;
    void Start() override;
    // After the game-over sequence, in a scene without screens, a tap restarts.
    void Update() override;
    void OnDestroy() override;
    bool GenerateGridCell();
    static engine::SpritePtr GetSprite(const std::vector<engine::SpritePtr>& sprites, const std::string& name);

    // Spawning.
    void GeneratePatterns();
    Pattern* InitPatternCell(std::unique_ptr<PatternData> patternDatum, SpawnPoint* spawnPoint);
    Pattern* GenerateKey();
    Pattern* GenerateHammer();
    Pattern* GenerateCrossLaser();
    void ResetLockCellCount();

    // Placement matching.
    std::vector<GridCell*>& FindPattern(Pattern* pattern);
    GridCell* GetMatchedBaseGridCell(Pattern* pattern);
    std::vector<GridCell*>& GetMatchedGridCells(GridCell* baseGridCell, Pattern* pattern, bool isManualMatching);
    GridCell* GetCorrespondingGridCell(const std::vector<GridCell*>& gridCells, GridCell* baseGridCell,
                                       engine::Vector2 cellPattern);
    void OnPatternDropped(Pattern* pattern);
    // Takes every preview of a drag off the board (the single-fit hint stays).
    void UndoPreviews();

    // Drop resolution, removal and scoring.
    engine::Routine ValidateDropPattern(engine::Ref<Pattern> dropPattern);
    // A delay of 0 (or less) waits one frame between cells.
    engine::Routine RemoveCells(engine::Ref<Pattern> dropedPattern, std::vector<engine::Ref<GridCell>> gridCells,
                                float delay);
    engine::Routine ResizeCell(engine::Vector2 targetScale, engine::Ref<GridCell> gridCell);
    engine::Routine DisableGameObject(engine::Ref<engine::GameObject> target, float time);
    void SetCurrentPointToScore(int point, bool willAnimate);
    engine::Routine UpdateScore(int oldScore, int newScore, engine::Ref<engine::TextLabel> worldLabel,
                                engine::Ref<engine::UIText> screenLabel);

    // The chest and its power-ups.
    void SetChestProgress(int value);
    engine::Routine GenerateMagicCells();
    // -1 lets the chest choose the power-up.
    void OpenMagicBox(int magicCellId);
    void GenerateMagicCell(int magicCellId);
    void ManageChest();
    void ClearMagicCells();

    // The game-over test and the single-fit hint.
    bool IsGameOver(bool highlightSingleMatch);
    void ResetSingleMatchFound();

    // Game over and the second chance.
    engine::Routine WaitForRechance();
    void OnDismissPlayAdForRechance();
    engine::Routine DisableAdBreak(float time);
    // The second-chance view's "Continue" control: one free second chance per game.
    void OnContinue();
    bool IsRechanceShowing() const { return gameOver_.IsRechanceShowing(); }

    // The play lifecycle and the saved game.
    void OnPlay();
    void OnRestart();
    // The menu control: the pause screen. And the home screen over the running game.
    void OpenMenu();
    void Pause();
    void UpdateGameProgressData();
    void ResetGameBoard(const GameProgressData& gameProgressData);

private:
    // Tests reach the private flags through this peer, which only tests define.
    friend class GameBoardTestAccess;
    friend class GameOverSequence;
    friend class Chest;

    static GameBoard* instance_;

    std::vector<engine::SpritePtr> LoadSpriteSheet(const std::string& name) const;
    void ShowStoredScores();
    void DestroyBoard();
    bool LoadLevel();
    bool BuildGridCells();
    int PointsFor(const Pattern* pattern, bool isMagic, int cellType, int breakPoint) const;
    void RemoveSpentPieces(Pattern* dropped, bool isMagic);
    void StartPlay();
    void EraseSavedGame();
    void RestorePlacedPiece(Pattern* piece, const PatternDataPreference& saved);
    void SetIsGameEnd(bool value) {
        isGameEnd_ = value;
        RestingArt::SetMoveArtResting(value);
        RestingArt::SetBoardArtResting(value);
    }
    void DestroyPattern(Pattern* pattern);

    std::vector<engine::SpritePtr> normalCellSprites_;
    std::vector<engine::SpritePtr> highlighCellSprites_;
    std::vector<engine::SpritePtr> disabledCellSprites_;
    std::vector<engine::SpritePtr> bombCellSprites_;
    std::vector<engine::SpritePtr> clapTextSprites_;
    std::vector<GridCell*> gridCells_;
    std::vector<Pattern*> allPatterns_;
    std::vector<Pattern*> spawnPatterns_;
    std::vector<Pattern*> magicPatterns_;
    float scaleMultiplier_ = 1.0F;
    bool isGameEnd_ = false;
    bool isMagicBoxOpen_ = false;
    bool isEventPause_ = false;
    std::string levelError_;
    std::string savedText_;  // the saved game this board wrote last
    ComboFeedback comboFeedback_{*this};
    GameOverSequence gameOver_{*this};
    PlacementMatcher matcher_{*this};
    CellRemoval removal_{*this};
    PieceSpawner spawner_{*this};
    Chest chest_{*this};
};

}  // namespace game
