/*
 * Checks the stored player settings, the access token, the user id and the saved game against a
 * data folder made for each test. Many checks write through one layer and read through the other,
 * so a renamed key or a changed encoding shows up even when getter and setter still agree. One
 * table of flags drives the boolean checks, and one sample game supplies both what is saved and
 * what is expected back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "engine/SecureStore.h"
#include "game/model/Model.h"
#include "game/storage/PreferenceManager.h"
#include "tests/support/TempDataFolder.h"

namespace game {
namespace {

using engine::PlayerPrefs;

class PreferenceManagerTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so this member is constructed before the test
    // body and destroyed after it.
    testsupport::TempDataFolder store{"prefs"};
};

// The key is spelled out because it cannot be derived from the accessor: IsNewUser, for example,
// is stored under isNewUser with a small first letter.
struct Flag {
    const char* key;
    std::function<bool()> read;
    std::function<void(bool)> write;
    bool defaultValue;
};

// Both flag tests loop over this table, so a row added here gets its default and its stored form
// checked.
std::vector<Flag> Flags() {
    using P = PreferenceManager;
    return {
        {"isOfflinePlay", P::isOfflinePlay, P::SetIsOfflinePlay, true},
        {"isNewUser", P::IsNewUser, P::SetIsNewUser, true},
        {"IsUserConsent", P::IsUserConsent, P::SetIsUserConsent, true},
        {"IsSoundOn", P::IsSoundOn, P::SetIsSoundOn, true},
        {"IsMusicOn", P::IsMusicOn, P::SetIsMusicOn, true},
        {"IsVibrationOn", P::IsVibrationOn, P::SetIsVibrationOn, true},
        {"IsAdFreeUser", P::IsAdFreeUser, P::SetIsAdFreeUser, false},
        {"IsInstallReferrerUrlSend", P::IsInstallReferrerUrlSend, P::SetIsInstallReferrerUrlSend, false},
    };
}

TEST_F(PreferenceManagerTest, AFreshStoreReadsTheDefaults) {
    for (const Flag& flag : Flags()) {
        EXPECT_EQ(flag.read(), flag.defaultValue) << flag.key;
    }
    EXPECT_EQ(PreferenceManager::BestScore(), 0);
    EXPECT_EQ(PreferenceManager::CurrentScore(), 0);
    EXPECT_EQ(PreferenceManager::TotalMatchCount(), 0);
    EXPECT_EQ(PreferenceManager::MatchCountInterstitial(), 0);
    // A consent that was never stored reads as a word of its own, not as empty text like the
    // tokens below.
    EXPECT_EQ(PreferenceManager::UserConsentStatus(), "NONE");
    EXPECT_EQ(PreferenceManager::AccessToken(), "");
    EXPECT_EQ(PreferenceManager::DeviceToken(), "");
    EXPECT_EQ(PreferenceManager::PurchaseData(), "");
    EXPECT_EQ(PreferenceManager::GameData(), "");
    EXPECT_EQ(PreferenceManager::GameProgressDataJson(), "");
    EXPECT_FALSE(PreferenceManager::GameProgressData());
}

TEST_F(PreferenceManagerTest, FlagsAreStoredAsOneAndZeroAndReadTrueOnlyForOne) {
    for (const Flag& flag : Flags()) {
        SCOPED_TRACE(flag.key);
        flag.write(true);
        // The fallback -7 is neither 0 nor 1, so a missing key cannot pass for a stored flag.
        EXPECT_EQ(PlayerPrefs::GetInt(flag.key, -7), 1);
        EXPECT_TRUE(flag.read());
        flag.write(false);
        EXPECT_EQ(PlayerPrefs::GetInt(flag.key, -7), 0);
        EXPECT_FALSE(flag.read());
        // Only exactly 1 means true. Both 2 and -1 would count as true in a plain C++ condition,
        // yet must read as false here.
        for (const int odd : {2, -1}) {
            PlayerPrefs::SetInt(flag.key, odd);
            EXPECT_FALSE(flag.read()) << odd;
        }
    }
}

TEST_F(PreferenceManagerTest, NumbersAndTextsGoUnderTheirKeys) {
    PreferenceManager::SetBestScore(1234);
    // A negative score must be stored as it is, with no clamping to zero.
    PreferenceManager::SetCurrentScore(-5);
    PreferenceManager::SetTotalMatchCount(7);
    PreferenceManager::SetMatchCountInterstitial(3);
    PreferenceManager::SetDeviceToken("push-token");
    PreferenceManager::SetPurchaseData("{\"sku\":\"x\"}");
    PreferenceManager::SetGameData("{\"requestStatus\":{}}");
    PreferenceManager::SetUserConsentStatus("GRANTED");
    // The fallbacks here and below differ from the values written, so a match proves that the key
    // exists.
    EXPECT_EQ(PlayerPrefs::GetInt("BestScore", 0), 1234);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentScore", 0), -5);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalMatchCount", 0), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("MatchCountInterstitial", 0), 3);
    EXPECT_EQ(PlayerPrefs::GetString("DeviceToken", ""), "push-token");
    EXPECT_EQ(PlayerPrefs::GetString("PurchaseData", ""), "{\"sku\":\"x\"}");
    EXPECT_EQ(PlayerPrefs::GetString("GameData", ""), "{\"requestStatus\":{}}");
    EXPECT_EQ(PreferenceManager::BestScore(), 1234);
    EXPECT_EQ(PreferenceManager::CurrentScore(), -5);
    EXPECT_EQ(PreferenceManager::UserConsentStatus(), "GRANTED");

    // Storing empty text gives the same answer as storing nothing.
    PreferenceManager::SetUserConsentStatus("");
    EXPECT_EQ(PreferenceManager::UserConsentStatus(), "NONE");
}

TEST_F(PreferenceManagerTest, TheAccessTokenLivesOnlyInTheCredentialStore) {
    PreferenceManager::SetAccessToken("s3cret-token");
    EXPECT_EQ(PreferenceManager::AccessToken(), "s3cret-token");
    EXPECT_TRUE(engine::SecureStore::HasKey("accessToken"));
    EXPECT_FALSE(PlayerPrefs::HasKey("accessToken"));
    // Deleting the key without going through the manager shows that the getter asks the store each
    // time and keeps no copy from the call above.
    engine::SecureStore::DeleteKey("accessToken");
    EXPECT_EQ(PreferenceManager::AccessToken(), "");
}

// Accepts 32 hexadecimal digits in either case; at 4 bits a digit that is 128 bits.
bool IsHex128(const std::string& id) {
    if (id.size() != 32) {
        return false;
    }
    for (const char c : id) {
        // isxdigit is only defined for unsigned char values and EOF, so a char that may be
        // negative is converted first.
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

TEST_F(PreferenceManagerTest, TheUserIdIsMadeOnceAndKeptInTheDataFolder) {
    const std::string id = PreferenceManager::UserId();
    EXPECT_TRUE(IsHex128(id)) << id;
    EXPECT_EQ(PreferenceManager::UserId(), id);
    std::string kept;
    // Extraction stops at white space, so a line end after the id does not become part of the text
    // compared.
    std::ifstream(store.path() / "device-id") >> kept;
    EXPECT_EQ(kept, id);
    EXPECT_FALSE(PlayerPrefs::HasKey("UserId"));

    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the next call reads it. The id must then change, which also shows that the file decides and
    // not a value remembered in memory.
    std::ofstream(store.path() / "device-id", std::ios::trunc) << "not-an-id";
    const std::string replaced = PreferenceManager::UserId();
    EXPECT_TRUE(IsHex128(replaced)) << replaced;
    EXPECT_NE(replaced, id);
    EXPECT_EQ(PreferenceManager::UserId(), replaced);

    // A huge file is not ours: it is not read whole, and a fresh id takes its place.
    std::ofstream(store.path() / "device-id", std::ios::trunc) << std::string(4U << 20U, 'a');
    // The file holds 4 MiB of the letter a, itself a hexadecimal digit, so only its length gives
    // it away.
    const std::string afterHuge = PreferenceManager::UserId();
    EXPECT_TRUE(IsHex128(afterHuge)) << afterHuge.size();
    // The new file is the 32 digits plus one byte, 33 in all, so the old content must be gone and
    // not just overwritten at its start.
    EXPECT_EQ(std::filesystem::file_size(store.path() / "device-id"), afterHuge.size() + 1);
}

// A saved game that uses every field, with values that differ from the defaults.
::game::GameProgressData SampleGame() {
    PatternData placed;
    // Set only to show that this field is not saved: it is 1 here and must come back as 0.
    placed.PatternNumber = 1;
    placed.id = 23;
    placed.spriteIndex = 6;
    placed.frequency = 2;
    placed.minBestScore = 150;
    placed.cellData = {{CellData::LOCK, 0, 1}, {CellData::NORMAL, 0, 0}};

    PatternData key;
    key.isMagicPattern = true;
    key.spriteIndex = 0;
    key.cellData = {{CellData::KEY, 0, 0}};

    PatternDataPreference onBoard;
    onBoard.patternData = placed;
    onBoard.spawnId = 2;
    onBoard.isPlaced = true;
    onBoard.isEnablePattern = true;
    // This position and the one below are exact in binary floating point, so they can be compared
    // for equality after the trip through text.
    onBoard.position = {-1.25F, 0.625F};
    // The last part of each entry repeats the cell at the same index of placed.cellData.
    onBoard.cellPreferences = {{17, 0, 1, 43, {CellData::LOCK, 0, 1}}, {12, 0, 0, 35, {CellData::NORMAL, 0, 0}}};

    // The spawn id and both flags stay unset here, so the trip is also checked with their
    // defaults.
    PatternDataPreference waiting;
    waiting.patternData = key;
    waiting.position = {2.5F, -3.75F};
    waiting.cellPreferences = {{12, 0, 0, -1, {CellData::KEY, 0, 0}}};

    ::game::GameProgressData game;
    game.currentChestValue = 5;
    game.score = 987;
    game.patternDataPreferences = {onBoard, waiting};
    return game;
}

// Leaves out PatternNumber, which the caller checks by itself because it is not saved.
void ExpectSamePiece(const PatternData& actual, const PatternData& expected) {
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.spriteIndex, expected.spriteIndex);
    EXPECT_EQ(actual.isMagicPattern, expected.isMagicPattern);
    EXPECT_EQ(actual.frequency, expected.frequency);
    EXPECT_EQ(actual.minBestScore, expected.minBestScore);
    EXPECT_EQ(actual.cellData, expected.cellData);
}

TEST_F(PreferenceManagerTest, ASavedGameComesBackFieldByField) {
    const ::game::GameProgressData game = SampleGame();
    PreferenceManager::UpdateGameProgressData(game);

    const std::string text = PreferenceManager::GameProgressDataJson();
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos) << "compact JSON: " << text;
    EXPECT_EQ(text.find("PatternNumber"), std::string::npos);

    const std::optional<::game::GameProgressData> read = PreferenceManager::GameProgressData();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->currentChestValue, 5);
    EXPECT_EQ(read->score, 987);
    // Stops the test on a wrong count, since the loop below indexes two entries in the list that
    // was read.
    ASSERT_EQ(read->patternDataPreferences.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const PatternDataPreference& expected = game.patternDataPreferences[i];
        const PatternDataPreference& actual = read->patternDataPreferences[i];
        ExpectSamePiece(actual.patternData, expected.patternData);
        EXPECT_EQ(actual.patternData.PatternNumber, 0);
        EXPECT_EQ(actual.spawnId, expected.spawnId);
        EXPECT_EQ(actual.isPlaced, expected.isPlaced);
        EXPECT_EQ(actual.isEnablePattern, expected.isEnablePattern);
        EXPECT_EQ(actual.position, expected.position);
        EXPECT_EQ(actual.cellPreferences, expected.cellPreferences);
    }
}

TEST_F(PreferenceManagerTest, AClearedOrUnreadableSaveIsNoSave) {
    PreferenceManager::UpdateGameProgressData(SampleGame());
    ASSERT_TRUE(PreferenceManager::GameProgressData());
    PreferenceManager::ClearGameProgressData();
    // Clearing keeps the key and empties its text, so a present key does not mean that there is a
    // saved game.
    EXPECT_TRUE(PlayerPrefs::HasKey("GameProgressDataJson"));
    EXPECT_EQ(PreferenceManager::GameProgressDataJson(), "");
    EXPECT_FALSE(PreferenceManager::GameProgressData());

    // The four texts are cut off, a list at the top level, text in place of a number, and an
    // object in place of a list. None may give a partly filled game.
    for (const char* damaged : {"{\"score\":", "[1,2]", R"({"score":"987"})", R"({"patternDataPreferences":{}})"}) {
        SCOPED_TRACE(damaged);
        PreferenceManager::SetGameProgressDataJson(damaged);
        ::testing::internal::CaptureStderr();
        // The complaint is written during this read, so the capture has to be running already.
        EXPECT_FALSE(PreferenceManager::GameProgressData());
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("saved game"), std::string::npos);
    }
}

}  // namespace
}  // namespace game
