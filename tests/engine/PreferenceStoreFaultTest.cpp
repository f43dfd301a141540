// The preference store facing what other programs and people do to its file: damage that
// only a full check finds, a later version's table, a read-only file or folder, a lock held
// by another process, a log left large by killed runs; and the credential store's care for
// old secrets and links.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/SecureStore.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::SecureStore;

constexpr uid_t kNobody = 65534;

// Gives each test an empty data folder and points the application at it. Both stores are
// process-wide, so teardown closes them before it removes the files beneath them.
class PreferenceStoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests running at the same time out of each
        // other's folder.
        root_ =
            fs::temp_directory_path() / ("bp-store-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Read before it is replaced, so that TearDown can put it back for the next test.
        previousDataPath_ = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(root_);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        SecureStore::Close();
        engine::Application::SetPersistentDataPath(previousDataPath_);
        std::error_code ignored;
        // The error_code form does not throw, so a folder that cannot be removed does not turn
        // into a test failure.
        fs::remove_all(root_, ignored);
    }

    fs::path File() const { return root_ / "prefs.sqlite"; }

    // Companion files of a moved store match too, which does no harm to a yes or no answer.
    bool HasDamagedCopy() const {
        for (const auto& entry : fs::directory_iterator(root_)) {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Runs the check in a child process as an ordinary user, for whom file modes hold (the
    // tests may run as root). The child's failures come back as its exit code.
    static void AsOrdinaryUser(const std::function<bool()>& check) {
        PlayerPrefs::Close();  // no connection may cross the fork
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group is changed first, because once the user id is given up the process may no
            // longer change its group. A run that is not root stays as it is, and a failed drop
            // counts as a failed check.
            const bool dropped = ::getuid() != 0 || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
            ::_exit(dropped && check() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // WIFEXITED comes first because the exit code means nothing when a signal ended the child.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check as an ordinary user failed";
    }

    fs::path root_;
    fs::path previousDataPath_;
};

void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // Freeing a null pointer does nothing, so success, which leaves no message, needs no branch.
    sqlite3_free(message);
    sqlite3_close(db);
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows stored in one order while the table's key says another: the quick check passes it.
TEST_F(PreferenceStoreFaultTest, RowsOutOfKeyOrderAreFoundAndTheFileIsMovedAside) {
    // The rows go in without regard to case, as a, B, c, D. Editing the stored table definition
    // then removes that collation and leaves the rows where they are, although byte order would be
    // B, D, a, c. A search by key could now miss rows that are present.
    RunSql(File(),
           "CREATE TABLE prefs (key TEXT PRIMARY KEY COLLATE NOCASE NOT NULL, kind INTEGER NOT NULL,"
           " int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
           "INSERT INTO prefs VALUES ('a', 1, 1, NULL), ('B', 1, 2, NULL), ('c', 1, 3, NULL), ('D', 1, 4, NULL);"
           "PRAGMA writable_schema=ON;"
           "UPDATE sqlite_master SET sql = replace(sql, ' COLLATE NOCASE', '') WHERE name = 'prefs';");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(PlayerPrefs::Open(File()));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("moved aside"), std::string::npos) << log;
    EXPECT_TRUE(HasDamagedCopy());
    // An upper-case key, one of those put out of order above, has to work in the fresh store.
    PlayerPrefs::SetInt("B", 20);
    EXPECT_EQ(PlayerPrefs::GetInt("B", 0), 20);
}

TEST_F(PreferenceStoreFaultTest, ALaterVersionsExtraColumnsKeepTheStore) {
    const char* kOurs = "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT";
    struct Case {
        const char* extra;
        bool writable;  // the file takes our writes
    };
    // An insert that names just our four columns succeeds when the extra one may be null or has a
    // default. "origin" is NOT NULL with no default, so there the same insert fails.
    for (const Case& c : {Case{"note TEXT", true}, Case{"added INTEGER NOT NULL DEFAULT 0", true},
                          Case{"origin TEXT NOT NULL", false}}) {
        SCOPED_TRACE(c.extra);
        PlayerPrefs::Close();
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The third case has to supply "origin" itself, or this first row would be refused as
        // well.
        RunSql(File(), std::string("CREATE TABLE prefs (") + kOurs + ", " + c.extra +
                           ") WITHOUT ROWID; INSERT INTO prefs (key, kind, int_value, text_value" +
                           (c.writable ? "" : ", origin") + ") VALUES ('BestScore', 1, 900, NULL" +
                           (c.writable ? "" : ", 'cloud'") + ");");
        ::testing::internal::CaptureStderr();
        // False means that the file is not taking writes; the values in it are still read, as the
        // 900 below shows.
        EXPECT_EQ(PlayerPrefs::Open(File()), c.writable);
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(HasDamagedCopy());
        EXPECT_EQ(PlayerPrefs::GetInt("BestScore", 0), 900);
        PlayerPrefs::SetInt("BestScore", 950);
        EXPECT_EQ(PlayerPrefs::GetInt("BestScore", 0), 950);
        PlayerPrefs::Close();
        ::testing::internal::CaptureStderr();
        PlayerPrefs::Open(File());
        ::testing::internal::GetCapturedStderr();
        // After reopening, the file alone decides: 950 reached it in the first two cases, while in
        // the third the change lived in memory and 900 is back.
        EXPECT_EQ(PlayerPrefs::GetInt("BestScore", 0), c.writable ? 950 : 900);
    }
}

// The points of every move are read back from the store: a store that cannot be written
// must still keep them, starting from what the file holds.
TEST_F(PreferenceStoreFaultTest, AReadOnlyFileOrFolderGivesItsValuesAndKeepsChangesInMemory) {
    struct Case {
        const char* what;
        fs::perms fileMode;
        fs::perms folderMode;
    };
    const Case cases[] = {
        {"read-only file", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perms::all},
        {"read-only folder", fs::perms::all,
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
             fs::perms::others_exec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left the folder with its own mode; write access has to return before
        // the file can be removed.
        fs::permissions(root_, fs::perms::owner_all);
        fs::remove_all(File());
        ASSERT_TRUE(PlayerPrefs::Open(File()));
        PlayerPrefs::SetInt("BestScore", 1200);
        PlayerPrefs::Close();
        // Taken after Close, so the connection that wrote the value is gone before the bytes are
        // compared.
        const std::string before = ReadAll(File());
        fs::permissions(File(), c.fileMode);
        fs::permissions(root_, c.folderMode);

        AsOrdinaryUser([this] {
            ::testing::internal::CaptureStderr();
            const bool inFile = PlayerPrefs::Open(File());
            const std::string log = ::testing::internal::GetCapturedStderr();
            // Results are gathered in a flag because this runs in the child, where a failed EXPECT
            // would not reach the parent's report.
            bool ok = !inFile && log.find("its values are used") != std::string::npos &&
                      PlayerPrefs::GetInt("BestScore", 0) == 1200;
            PlayerPrefs::SetInt("BestScore", 1300);
            PlayerPrefs::SetInt("CurrentScore", 40);
            ok = ok && PlayerPrefs::GetInt("BestScore", 0) == 1300 && PlayerPrefs::GetInt("CurrentScore", 0) == 40;
            PlayerPrefs::Close();
            return ok;
        });
        // The changes to 1300 and 40 must have left the file's bytes alone.
        EXPECT_EQ(ReadAll(File()), before);
    }
    // Gives the folder back its write access so that TearDown can empty it.
    fs::permissions(root_, fs::perms::owner_all);
}

TEST_F(PreferenceStoreFaultTest, AWriteToAStoreLockedByAnotherProgramWaitsAndIsMadeOnALaterFrame) {
    ASSERT_TRUE(PlayerPrefs::Open(File()));
    PlayerPrefs::SetInt("CurrentScore", 10);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing any data, so the store's next
    // writes find it held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ::testing::internal::CaptureStderr();
    PlayerPrefs::SetInt("CurrentScore", 25);
    PlayerPrefs::SetString("Name", "kept");
    // The key does not exist, but deleting it needs the write lock all the same and has to wait
    // with the others.
    PlayerPrefs::DeleteKey("Gone");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("locked by another process"), std::string::npos) << log;
    // The file still holds 10 at this point, so 25 shows that reads see a waiting write.
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentScore", 0), 25);
    EXPECT_EQ(PlayerPrefs::GetString("Name", ""), "kept");

    engine::HeadlessBackend backend;
    engine::Scene scene(&backend);
    scene.Frame();  // still locked: the write keeps waiting
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentScore", 0), 25);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The first frame with the lock released makes the waiting writes.
    scene.Frame();

    PlayerPrefs::Close();
    // Reopened so that the values are read from the file and not from the waiting writes.
    ASSERT_TRUE(PlayerPrefs::Open(File()));
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentScore", 0), 25);
    EXPECT_EQ(PlayerPrefs::GetString("Name", ""), "kept");
}

TEST_F(PreferenceStoreFaultTest, ALogLeftLargeByKilledRunsIsFoldedAtTheNextStart) {
    PlayerPrefs::Close();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayerPrefs::Open(File());
        // The 600 writes put about 2.4 MB of text through the log, while the 50 keys that remain
        // hold just 200 kB.
        for (int i = 0; i < 600; ++i) {
            PlayerPrefs::SetString("key" + std::to_string(i % 50), std::string(4000, static_cast<char>('a' + i % 26)));
        }
        ::_exit(0);  // as a killed run: no close, no fold
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const fs::path log = File().string() + "-wal";
    // Checks the starting condition: without a large log, the size test below would prove nothing.
    ASSERT_GT(fs::file_size(log), 2U * 1024U * 1024U);

    ASSERT_TRUE(PlayerPrefs::Open(File()));
    EXPECT_LT(fs::file_size(log), 64U * 1024U);
    // key49 was last written at i = 599, since 599 % 50 is 49, and 599 % 26 is 1, so its text is
    // all 'b'.
    EXPECT_EQ(PlayerPrefs::GetString("key49", ""), std::string(4000, static_cast<char>('a' + 599 % 26)));
}

TEST_F(PreferenceStoreFaultTest, AReplacedSecretLeavesNoTraceOnDisk) {
    ASSERT_TRUE(SecureStore::Open(root_ / "credentials.sqlite"));
    SecureStore::SetString("accessToken", "OLD-SECRET-7f3a");
    SecureStore::SetString("accessToken", "new");
    SecureStore::SetString("refreshToken", "OTHER-SECRET-99");
    SecureStore::DeleteKey("refreshToken");
    // Read while the store is still open, so no tidying at Close can help. SQLite can otherwise
    // leave old values in freed space of the database or in earlier parts of the log. A log that
    // does not exist reads as empty and passes.
    for (const char* name : {"credentials.sqlite", "credentials.sqlite-wal"}) {
        const std::string bytes = ReadAll(root_ / name);
        EXPECT_EQ(bytes.find("OLD-SECRET-7f3a"), std::string::npos) << name;
        EXPECT_EQ(bytes.find("OTHER-SECRET-99"), std::string::npos) << name;
    }
    EXPECT_EQ(SecureStore::GetString("accessToken", ""), "new");
}

TEST_F(PreferenceStoreFaultTest, ALinkInPlaceOfTheCredentialFileIsRefusedAndNotFollowed) {
    const fs::path elsewhere = root_ / "elsewhere.txt";
    std::ofstream(elsewhere) << "not yours";
    // Readable by others on purpose: that bit shows later whether the store tightened the mode of
    // the link's target.
    fs::permissions(elsewhere, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink(elsewhere, root_ / "credentials.sqlite");

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SecureStore::Open(root_ / "credentials.sqlite"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("not a plain file"), std::string::npos) << log;
    // Even after the refusal a write is accepted without going through the link, as the target's
    // unchanged text shows.
    SecureStore::SetString("accessToken", "s3cret");
    EXPECT_EQ(ReadAll(elsewhere), "not yours");
    // Had the link been followed, the credential store's 0600 would have removed this bit.
    EXPECT_EQ(fs::status(elsewhere).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(PreferenceStoreFaultTest, TheDataFolderIsTheOwnersAloneWhateverTheUmask) {
    // With the mask at 0, the folder's 0700 has to come from the code that creates it.
    const mode_t previous = ::umask(0);
    engine::Application::SetPersistentDataPath(root_ / "new" / "data");
    // Neither "new" nor "data" exists yet; this first use creates them. The mode is checked on the
    // inner one.
    PlayerPrefs::SetInt("here", 1);
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat((root_ / "new" / "data").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777U, 0700U);
}

}  // namespace
