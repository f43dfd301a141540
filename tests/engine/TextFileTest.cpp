// Outside files are read whole only when they are regular files within their size limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/TextFile.h"

namespace {

namespace fs = std::filesystem;

// The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
TEST(TextFileTest, ReadsARegularFileWithinItsLimitAndRefusesEverythingElse) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("bp-text-file-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "ten.txt", std::ios::binary) << "0123456789";

    std::string error;
    EXPECT_EQ(engine::ReadTextFile(folder / "ten.txt", 10, &error), "0123456789") << error;
    struct Case {
        fs::path file;
        std::size_t limit;
        const char* reason;
    };
    // /dev/zero never ends and reports no useful size, so the kind of file has to be checked, not
    // just its length. The messages are compared whole, so each refusal must replace the text left
    // by the one before.
    const Case cases[] = {
        {folder / "ten.txt", 9, "larger than 9 bytes"},
        {folder / "absent.txt", 100, "no such file"},
        {folder, 100, "not a regular file"},
        {"/dev/zero", 100, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_FALSE(engine::ReadTextFile(c.file, c.limit, &error));
        EXPECT_EQ(error, c.reason);
    }
    fs::remove_all(folder);
}

}  // namespace
