// A mapped file shows the file's bytes for as long as it lives, moved or not, and refuses what
// it cannot map whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/MappedFile.h"

namespace {

namespace fs = std::filesystem;

TEST(MappedFileTest, ShowsTheBytesOfARegularFileWithinItsLimitAndRefusesEverythingElse) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("bp-mapped-file-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "ten.bin", std::ios::binary) << "0123456789";
    std::ofstream(folder / "empty.bin", std::ios::binary).flush();

    std::string error;
    // The limit equals the file's size and is accepted; the first case below refuses the same file
    // at 9.
    std::optional<engine::MappedFile> mapped = engine::MappedFile::Open(folder / "ten.bin", 10, &error);
    ASSERT_TRUE(mapped) << error;
    engine::MappedFile moved = std::move(*mapped);
    mapped.reset();  // the moved-from one unmaps nothing
    // Read after the reset on purpose: had the moved-from object unmapped the file, these bytes
    // would be gone. The view takes its length from size(), as the file ends without a zero byte.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(moved.data()), moved.size()), "0123456789");

    struct Case {
        fs::path file;
        std::size_t limit;
        const char* reason;
    };
    const Case cases[] = {
        {folder / "ten.bin", 9, "larger than 9 bytes"},
        {folder / "absent.bin", 100, "No such file"},
        {folder, 100, "not a file with bytes"},
        {folder / "empty.bin", 100, "not a file with bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // Two cases expect the same text, so a message left from the one before could pass for
        // this one's.
        error.clear();
        EXPECT_FALSE(engine::MappedFile::Open(c.file, c.limit, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    fs::remove_all(folder);
}

}  // namespace
