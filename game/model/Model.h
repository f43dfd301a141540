// The plain records of the game: the level file (GridData with its catalogue of PatternData
// pieces made of CellData cells) and the saved game (GameProgressData with one
// PatternDataPreference per piece and one CellPreference per shown cell). JSON keys are the
// field names; a missing key keeps the field's default, and a key of the wrong type makes
// the whole text unreadable rather than half-read.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JsonRecord.h"
#include "engine/Math.h"

namespace game {

// One cell of a piece, at (x, y) from the piece's anchor cell on the 5 x 5 layout.
struct CellData {
    static constexpr int NORMAL = 0;
    static constexpr int LOCK = 1;  // keeps its row and column from completing
    static constexpr int KEY = 2;
    static constexpr int HAMMER = 3;
    static constexpr int CROSS_LASER = 4;

    int type = NORMAL;
    int x = 0;  // -2..2
    int y = 0;  // -2..2

    bool operator==(const CellData&) const = default;
};
BP_JSON_RECORD(CellData, type, x, y)

// A piece: a catalogue entry of the level file, the working copy every spawned piece owns,
// and part of the saved game. PatternNumber and the two extent caches never go to JSON.
class PatternData {
public:
    int PatternNumber = 0;  // the piece's place among the ordinary pieces when spawned
    int id = 0;
    int spriteIndex = -1;  // colour; out of range means a random one when shown
    bool isMagicPattern = false;
    int frequency = 0;     // 0: first two slots; anything else: the third slot
    int minBestScore = 0;  // eligible once the running score reaches it
    std::vector<CellData> cellData;

    // Largest |y| + 1 and largest |x| + 1. Worked out once and then kept: a working copy
    // that loses cells keeps the extent it was first asked for. 0 for a piece without cells.
    int MaxRow() const;
    int MaxColumn() const;
    // Extremes of the offsets, worked out on every call; 0 for a piece without cells.
    int MaxX() const;
    int MinX() const;
    int MaxY() const;
    int MinY() const;

    // Every field, caches included, with cells of its own.
    std::unique_ptr<PatternData> DeepClone() const;

private:
    mutable int maxRow = 0;     // 0: not yet worked out
    mutable int maxColumn = 0;  // 0: not yet worked out
};
BP_JSON_RECORD(PatternData, id, spriteIndex, isMagicPattern, frequency, minBestScore, cellData)

// The level file: a square board and the piece catalogue in file order.
struct GridData {
    int noOfRow = 0;     // cells along X, and the length of a complete line
    int noOfColumn = 0;  // cells along Y
    std::vector<PatternData> patternData;
};
BP_JSON_RECORD(GridData, noOfRow, noOfColumn, patternData)

// A shown cell of a saved piece.
struct CellPreference {
    int id = 0;          // template slot 0..24
    int X = 0;           // -2..2
    int Y = 0;           // -2..2
    int gridIndex = -1;  // the board cell it sits on, -1 when off the board
    CellData cellData;   // kept for reference; the restore does not use it

    bool operator==(const CellPreference&) const = default;
};
BP_JSON_RECORD(CellPreference, id, X, Y, gridIndex, cellData)

// A saved piece: its own working copy, its slot, where it stands and its shown cells.
struct PatternDataPreference {
    PatternData patternData;
    int spawnId = 0;  // index into the power-up slots for a power-up piece, else the ordinary ones
    bool isPlaced = false;
    bool isEnablePattern = false;
    engine::Vector2 position;  // world position
    std::vector<CellPreference> cellPreferences;
};
BP_JSON_RECORD(PatternDataPreference, patternData, spawnId, isPlaced, isEnablePattern, position, cellPreferences)

// The running game as saved after each settled move.
struct GameProgressData {
    int currentChestValue = 0;
    int score = 0;
    std::vector<PatternDataPreference> patternDataPreferences;  // every piece, in board order
};
BP_JSON_RECORD(GameProgressData, currentChestValue, score, patternDataPreferences)

// The configuration record: the backend's "appData" reply, or the built-in
// content/GameData.json until a reply has been accepted. Same JSON rules as above.
struct RequestStatus {
    std::string responseCode;
    std::string status;
    std::string title;
    std::string message;
};
BP_JSON_RECORD(RequestStatus, responseCode, status, title, message)

struct UserData {
    int bestScore = 0;  // the server's best score for this device
    bool isAdFreeUser = false;
    std::string shareMessage;
};
BP_JSON_RECORD(UserData, bestScore, isAdFreeUser, shareMessage)

struct AdsSettings {
    int interstitialAdFrequency = 0;
    int adBreakTime = 4000;  // seconds of game time between ad breaks
};
BP_JSON_RECORD(AdsSettings, interstitialAdFrequency, adBreakTime)

struct AppUpdateData {
    int iosBuildNumber = 0;
    int androidBuildNumber = 0;
    bool iosForceUpdate = false;  // carried, never consulted
    bool androidForceUpdate = false;
    std::string title;
    std::string message;
    bool isForceUpdate = false;
    bool isOfflinePlay = false;

    // The build number of the platform the app runs on.
    int CurrentBuildNumber() const;
    bool IsForceUpdate() const { return isForceUpdate; }
};
BP_JSON_RECORD(AppUpdateData, iosBuildNumber, androidBuildNumber, iosForceUpdate, androidForceUpdate, title, message,
               isForceUpdate, isOfflinePlay)

struct GameData {
    static constexpr std::size_t kMaxTextBytes = 1024 * 1024;
    static constexpr int kMaxDepth = 8;

    RequestStatus requestStatus;
    UserData userData;
    AdsSettings adsSettings;
    AppUpdateData appUpdateData;

    // Nothing for an empty text, one that is not such a record, or one beyond the size and
    // nesting limits.
    static std::optional<GameData> Parse(std::string_view text);
};
BP_JSON_RECORD(GameData, requestStatus, userData, adsSettings, appUpdateData)

// The reply to "appVisit".
struct RequestResult {
    RequestStatus requestStatus;
    bool useAdMobAdManager = false;

    static std::optional<RequestResult> Parse(std::string_view text);
};
BP_JSON_RECORD(RequestResult, requestStatus, useAdMobAdManager)

struct GameRestrictData {
    int iosBuildNumber = 0;
    int androidBuildNumber = 0;
    bool iosForceUpdate = false;
    bool androidForceUpdate = false;
    bool isButtonClickable = false;
    std::string title;
    std::string message;
    std::string buttonText;
};
BP_JSON_RECORD(GameRestrictData, iosBuildNumber, androidBuildNumber, iosForceUpdate, androidForceUpdate,
               isButtonClickable, title, message, buttonText)

// The text of the built-in configuration content/GameData.json; "" when it cannot be read.
std::string LoadGameDataText();

// The text of the level file content/GameLevel.json; "" with a message when it cannot be read.
std::string LoadLevelText(std::string* error);

// Reads the level file and checks that a board can be built from it and that the piece
// draw can always finish; nullopt with a message naming the first problem otherwise.
std::optional<GridData> LoadGridData(const std::string& jsonText, std::string* error);

}  // namespace game
