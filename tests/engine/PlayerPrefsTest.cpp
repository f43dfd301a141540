/*
 * Runs the preference store and the credential store against real SQLite files in a temporary
 * folder of the test's own. The tests write through the static interface, then close and reopen,
 * kill a writing process or spoil the file, and check what can still be read. Helpers beside the
 * fixture look at the files from outside: raw bytes, permission bits, SQL over a separate
 * connection, and a counting layer under SQLite that shows when a disk sync is asked for. The
 * stores are process-wide, so a test that forks or replaces the file closes its connection first.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/SecureStore.h"
#include "engine/SqliteStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "tests/support/TempDataFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::SecureStore;

// A data folder of the test's own (tests run in parallel processes), removed afterwards.
class PlayerPrefsTest : public ::testing::Test {
protected:
    const testsupport::TempDataFolder data_{"prefs", testsupport::TempDataFolder::Stores::Closed};
    // Initialised from data_, so it has to stay declared after it.
    const fs::path& root_ = data_.path();

    fs::path File() const { return root_ / "prefs.sqlite"; }

    // SQLite's -wal and -shm companions are skipped, so that one store moved aside counts as one
    // copy however many files went with it.
    std::vector<fs::path> DamagedCopies() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".damaged-") != std::string::npos && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes are written out before the caller goes on.
void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Uses a connection of its own, apart from the store's. A failed ASSERT leaves this helper but not
// the calling test.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Counts the disk syncs SQLite asks for, through a file layer laid over the default one for
// as long as it lives.
class CountedSyncs {
public:
    // Starting from a copy of the default layer keeps its other functions, such as delete and
    // access, in use unchanged; opening is the one replaced.
    CountedSyncs() : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_) {
        vfs_.zName = "counted-syncs";
        // SQLite allocates this many bytes for each open file: our File header first, then the
        // room the default layer needs for its own.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &OpenFile;
        // The 1 makes this the default layer, so connections opened from now on pass through it
        // without naming it. Those already open keep the layer they have.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Connections opened through this layer must be closed before this runs, as they still point
    // into the object. The tests get that by declaring the counter before the store, which is then
    // destroyed first.
    ~CountedSyncs() { sqlite3_vfs_unregister(&vfs_); }
    // SQLite and the open files hold the address of this very object, so a copy would not be the
    // one registered.
    CountedSyncs(const CountedSyncs&) = delete;
    CountedSyncs& operator=(const CountedSyncs&) = delete;

    int count() const { return syncs_; }

private:
    struct File {
        sqlite3_file file;  // first: SQLite sees this
        CountedSyncs* owner;
    };
    // Adding 1 steps over one whole File, to the byte where the default layer's own structure
    // begins. With 8-byte pointers that is 16 bytes on.
    static sqlite3_file* Real(sqlite3_file* file) {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(file) + 1);
    }

    // Left undefined, so that anything but a pointer to a matching I/O method fails to compile.
    template <auto Method>
    struct Forward;
    // Takes the return type and arguments from the method's own signature: xRead gives an int
    // result and a buffer, an amount and an offset. One template thus covers the whole table apart
    // from Sync.
    template <class R, class... A, R (*sqlite3_io_methods::*Method)(sqlite3_file*, A...)>
    struct Forward<Method> {
        // The real method is looked up at each call from the file itself, which is why one table
        // can serve files of different kinds.
        static R Call(sqlite3_file* file, A... args) { return (Real(file)->pMethods->*Method)(Real(file), args...); }
    };

    // Counts the request before passing it on, so a sync that fails is counted too. Log and
    // journal files opened through this layer count as well as the database.
    static int Sync(sqlite3_file* file, int flags) {
        ++reinterpret_cast<File*>(file)->owner->syncs_;
        return Real(file)->pMethods->xSync(Real(file), flags);
    }

    static int OpenFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<CountedSyncs*>(vfs->pAppData);
        auto* counted = reinterpret_cast<File*>(file);
        counted->owner = self;
        // A null table tells SQLite there is nothing to close. It stays null unless the real open
        // below supplies methods.
        counted->file.pMethods = nullptr;
        const int code = self->base_->xOpen(self->base_, name, Real(file), flags, outFlags);
        // Tests the table and not the result code, because SQLite closes a file whose table is set
        // even when opening it failed.
        if (Real(file)->pMethods != nullptr) {
            // The entries are matched by position and must follow the order of sqlite3_io_methods.
            // The version is the real layer's, so SQLite does not call a shared-memory or mapping
            // method the real file lacks.
            self->methods_ = {Real(file)->pMethods->iVersion,
                              &Forward<&sqlite3_io_methods::xClose>::Call,
                              &Forward<&sqlite3_io_methods::xRead>::Call,
                              &Forward<&sqlite3_io_methods::xWrite>::Call,
                              &Forward<&sqlite3_io_methods::xTruncate>::Call,
                              &Sync,
                              &Forward<&sqlite3_io_methods::xFileSize>::Call,
                              &Forward<&sqlite3_io_methods::xLock>::Call,
                              &Forward<&sqlite3_io_methods::xUnlock>::Call,
                              &Forward<&sqlite3_io_methods::xCheckReservedLock>::Call,
                              &Forward<&sqlite3_io_methods::xFileControl>::Call,
                              &Forward<&sqlite3_io_methods::xSectorSize>::Call,
                              &Forward<&sqlite3_io_methods::xDeviceCharacteristics>::Call,
                              &Forward<&sqlite3_io_methods::xShmMap>::Call,
                              &Forward<&sqlite3_io_methods::xShmLock>::Call,
                              &Forward<&sqlite3_io_methods::xShmBarrier>::Call,
                              &Forward<&sqlite3_io_methods::xShmUnmap>::Call,
                              &Forward<&sqlite3_io_methods::xFetch>::Call,
                              &Forward<&sqlite3_io_methods::xUnfetch>::Call};
            counted->file.pMethods = &self->methods_;
        }
        return code;
    }

    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
    sqlite3_io_methods methods_{};
    int syncs_ = 0;
};

// Keeps the nine permission bits and drops the file type. If stat fails, the result is 0 and the
// failure is recorded.
unsigned ModeOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_mode & 0777U;
}

TEST_F(PlayerPrefsTest, AbsentKeysAndKeysOfTheOtherKindReadTheDefault) {
    ASSERT_TRUE(PlayerPrefs::Open(File()));
    EXPECT_EQ(PlayerPrefs::GetInt("BestScore", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("GameData", "none"), "none");
    EXPECT_FALSE(PlayerPrefs::HasKey("BestScore"));

    PlayerPrefs::SetString("text", "12");
    PlayerPrefs::SetInt("number", 12);
    // Text that looks like a number is not converted: -1 comes back, not 12.
    EXPECT_EQ(PlayerPrefs::GetInt("text", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("number", "d"), "d");
    EXPECT_TRUE(PlayerPrefs::HasKey("text"));
}

TEST_F(PlayerPrefsTest, BothKindsRoundTripAndAWriteReplacesTheKind) {
    ASSERT_TRUE(PlayerPrefs::Open(File()));
    for (int value : {0, 1, -1, INT_MAX, INT_MIN}) {
        PlayerPrefs::SetInt("n", value);
        // The default 42 is none of the values written, so a lost write cannot pass for a stored
        // one.
        EXPECT_EQ(PlayerPrefs::GetInt("n", 42), value);
    }
    // The explicit length 10 carries the text past its embedded NUL; without it the string would
    // end after "nul".
    const std::string texts[] = {"", "Grüße ✓", "line\nbreak\ttab", std::string(100000, 'x'),
                                 std::string("nul\0inside", 10)};
    for (const std::string& text : texts) {
        PlayerPrefs::SetString("t", text);
        EXPECT_EQ(PlayerPrefs::GetString("t", "default"), text);
    }
    PlayerPrefs::SetInt("t", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("t", 0), 5);
    EXPECT_EQ(PlayerPrefs::GetString("t", "gone"), "gone");

    PlayerPrefs::DeleteKey("t");
    EXPECT_FALSE(PlayerPrefs::HasKey("t"));
    EXPECT_TRUE(PlayerPrefs::HasKey("n"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("n"));
}

TEST_F(PlayerPrefsTest, KeysAndValuesThatLookLikeSqlAreStoredVerbatim) {
    ASSERT_TRUE(PlayerPrefs::Open(File()));
    PlayerPrefs::SetInt("safe", 1);
    const std::string key = "x'); DROP TABLE prefs; --";
    const std::string value = "' OR 1=1; DELETE FROM prefs; \"quoted\"";
    PlayerPrefs::SetString(key, value);
    // The percent sign matches anything in an SQL LIKE, so a lookup or delete by pattern would
    // show up below as a wrong hit or a lost "safe".
    PlayerPrefs::SetInt("%", 3);

    EXPECT_EQ(PlayerPrefs::GetString(key, ""), value);
    EXPECT_EQ(PlayerPrefs::GetInt("safe", 0), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));  // no pattern matching on keys
    EXPECT_FALSE(PlayerPrefs::HasKey("s%"));
    PlayerPrefs::DeleteKey("%");
    EXPECT_EQ(PlayerPrefs::GetInt("safe", 0), 1);
}

TEST_F(PlayerPrefsTest, ValuesPersistAcrossCloseAndOpen) {
    ASSERT_TRUE(PlayerPrefs::Open(File()));
    PlayerPrefs::SetInt("BestScore", 1234);
    PlayerPrefs::SetString("GameProgressDataJson", "{\"score\":5}");
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(File()));
    EXPECT_EQ(PlayerPrefs::path(), File());
    EXPECT_EQ(PlayerPrefs::GetInt("BestScore", 0), 1234);
    EXPECT_EQ(PlayerPrefs::GetString("GameProgressDataJson", ""), "{\"score\":5}");
}

// Writes stay in the log until the app goes to the background: the disk sync never lands
// inside a frame of play.
TEST_F(PlayerPrefsTest, TheLogIsFoldedIntoTheFileWhenTheAppGoesToTheBackground) {
    ASSERT_TRUE(PlayerPrefs::Open(File()));
    // Puts the table and a first row into the main file, so that the size taken next is not that
    // of a store still being set up.
    PlayerPrefs::SetInt("warm-up", 1);
    PlayerPrefs::Checkpoint();
    const auto sizeBefore = fs::file_size(File());
    // These values come to 40 kB, enough for an early fold to make the file visibly larger.
    for (int i = 0; i < 400; ++i) {
        PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'x'));
    }
    EXPECT_EQ(fs::file_size(File()), sizeBefore);

    engine::HeadlessBackend backend;
    engine::Scene scene(&backend);
    backend.InjectPause(true);
    // The injected pause is acted on while the frame runs, so the fold happens here.
    scene.Frame();
    EXPECT_GT(fs::file_size(File()), sizeBefore);
    EXPECT_EQ(PlayerPrefs::GetString("key399"), std::string(100, 'x'));
}

TEST_F(PlayerPrefsTest, UsedUnopenedItOpensTheDataFolderStoreAndFollowsTheFolder) {
    const fs::path first = root_ / "first";
    engine::Application::SetPersistentDataPath(first);
    // Nothing has been opened: this first write makes the folder and the store in it.
    PlayerPrefs::SetInt("where", 1);
    EXPECT_EQ(PlayerPrefs::path(), first / "prefs.sqlite");
    EXPECT_TRUE(fs::exists(first / "prefs.sqlite"));

    engine::Application::SetPersistentDataPath(root_ / "second");
    // The next access after the path changes goes to the new folder, where this key was not
    // written.
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    EXPECT_EQ(PlayerPrefs::path(), root_ / "second" / "prefs.sqlite");
}

// The child writes in a loop and reports each write once SetInt has returned; killed at an
// arbitrary point, every reported write must be in the store afterwards.
TEST_F(PlayerPrefsTest, EveryReportedWriteSurvivesAKilledProcess) {
    constexpr int kReportsBeforeKill = 60;
    PlayerPrefs::Close();  // no connection may cross the fork
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit. Returning from the test body would run the fixture's cleanup
    // and delete the folder the parent still needs.
    if (child == 0) {
        ::close(reports[0]);
        PlayerPrefs::Open(File());
        for (int i = 0; i < 1000000; ++i) {
            PlayerPrefs::SetInt("key" + std::to_string(i), i);
            PlayerPrefs::SetString("last", std::to_string(i));
            // Reported after both writes have returned, so a number in the pipe vouches for its
            // key and for "last".
            if (::write(reports[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                break;
            }
        }
        ::_exit(0);
    }
    ::close(reports[1]);
    std::vector<int> reported;
    int value = 0;
    // The parent has closed its own writing end, so a child that dies early ends this loop with
    // end of file instead of leaving it blocked.
    while (static_cast<int>(reported.size()) < kReportsBeforeKill && ::read(reports[0], &value, sizeof value) > 0) {
        reported.push_back(value);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(reports[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        reported.push_back(value);  // written before the kill, still in the pipe
    }
    ::close(reports[0]);
    // Shows that the child was stopped in mid-loop and did not finish by itself.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(reported.size(), static_cast<std::size_t>(kReportsBeforeKill));

    ASSERT_TRUE(PlayerPrefs::Open(File()));
    EXPECT_TRUE(DamagedCopies().empty());
    for (int i : reported) {
        ASSERT_EQ(PlayerPrefs::GetInt("key" + std::to_string(i), -1), i);
    }
    // The kill may fall between writing "last" and reporting it: with 75 as the final report,
    // "last" can be 75 or already 76.
    EXPECT_GE(std::stoi(PlayerPrefs::GetString("last", "-1")), reported.back());
}

TEST_F(PlayerPrefsTest, ADamagedStoreIsMovedAsideAndAFreshOneIsUsed) {
    struct Damage {
        const char* what;
        void (*make)(const fs::path&);
    };
    const Damage cases[] = {
        {"garbage bytes", [](const fs::path& f) { WriteBytes(f, std::string(4096, '\x5a') + "not a database"); }},
        {"a table of the wrong shape", [](const fs::path& f) { RunSql(f, "CREATE TABLE prefs (a, b)"); }},
        {"another program's database", [](const fs::path& f) { RunSql(f, "CREATE TABLE songs (title TEXT)"); }},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        PlayerPrefs::Close();
        // Copies from the previous case would spoil the count of exactly one below.
        for (const fs::path& old : DamagedCopies()) {
            fs::remove(old);
        }
        fs::remove(File());
        damage.make(File());
        const std::string before = ReadAll(File());

        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(PlayerPrefs::Open(File()));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("moved aside"), std::string::npos) << log;

        const std::vector<fs::path> copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1U);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the binary contents.
        EXPECT_TRUE(ReadAll(copies.front()) == before);  // kept as it was, for support to look at
        PlayerPrefs::SetInt("fresh", 1);
        PlayerPrefs::Close();
        // Reopening shows that the replacement is a real file, not a store in memory that would be
        // lost at Close.
        ASSERT_TRUE(PlayerPrefs::Open(File()));
        EXPECT_EQ(PlayerPrefs::GetInt("fresh", 0), 1);
    }
}

TEST_F(PlayerPrefsTest, WithoutAUsableFileTheStoreRunsInMemory) {
    // A plain file where a folder is needed stops even root, whom permission bits would not.
    WriteBytes(root_ / "not-a-folder", "x");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(PlayerPrefs::Open(root_ / "not-a-folder" / "prefs.sqlite"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("in memory"), std::string::npos);

    EXPECT_TRUE(PlayerPrefs::path().empty());
    PlayerPrefs::SetInt("still", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("still", 0), 3);
}

TEST_F(PlayerPrefsTest, TheCredentialStoreIsOwnerOnlyAndApartFromThePreferences) {
    SecureStore::SetString("accessToken", "s3cret");
    const fs::path file = root_ / "credentials.sqlite";
    EXPECT_EQ(SecureStore::path(), file);
    EXPECT_EQ(ModeOf(file), 0600U);
    EXPECT_EQ(SecureStore::GetString("accessToken", ""), "s3cret");
    EXPECT_FALSE(PlayerPrefs::HasKey("accessToken"));

    // A copy with a loose mode is put right when it is opened.
    SecureStore::Close();
    fs::permissions(file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(SecureStore::Open(file));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ModeOf(file), 0600U);
    // Neither the opening nor the mode repair may print a stored secret.
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    EXPECT_EQ(SecureStore::GetString("accessToken", ""), "s3cret");
    SecureStore::DeleteKey("accessToken");
    EXPECT_FALSE(SecureStore::HasKey("accessToken"));
}

TEST_F(PlayerPrefsTest, TheCredentialStoreIsOwnerOnlyEvenUnderALooseUmask) {
    // With no mask, a file keeps exactly the mode it is created with, so 0600 has to come from the
    // store. The mask belongs to the whole process and is put back below; an ASSERT in between
    // could return before that.
    const mode_t previous = ::umask(0);
    EXPECT_TRUE(SecureStore::Open(root_ / "credentials.sqlite"));
    SecureStore::SetString("accessToken", "t");
    ::umask(previous);
    for (const char* name : {"credentials.sqlite", "credentials.sqlite-wal", "credentials.sqlite-shm"}) {
        // SQLite makes the two companion files as it needs them, so a missing one is no failure.
        if (fs::exists(root_ / name)) {
            EXPECT_EQ(ModeOf(root_ / name), 0600U) << name;
        }
    }
}

TEST_F(PlayerPrefsTest, AStoreMadeAtTheFirstStartWaitsForNoDiskButOneWithValuesSwitchesSafely) {
    {
        // Has to be in place before the store opens, or the store's files would bypass the count.
        const CountedSyncs syncs;
        engine::SqliteStore store("first start");
        ASSERT_TRUE(store.Open(File()));
        EXPECT_EQ(syncs.count(), 0) << "a fresh, empty file holds nothing a power cut could cost";
        ASSERT_TRUE(store.WriteInt("bestScore", 4200));
        EXPECT_EQ(syncs.count(), 0) << "a write is in the log, synced at the next checkpoint";
    }
    // A store with values in the old journal (an earlier version's) is switched with its syncs.
    RunSql(File(), "PRAGMA journal_mode=DELETE");
    // A new counter made after the switch back to the old journal, so the syncs of that SQL are
    // not included.
    const CountedSyncs syncs;
    engine::SqliteStore store("later start");
    ASSERT_TRUE(store.Open(File()));
    EXPECT_GT(syncs.count(), 0);
    EXPECT_EQ(store.ReadInt("bestScore"), 4200);
}

}  // namespace
