// A data folder of the test's (or benchmark's) own under the system's temporary folder, made
// fresh and removed afterwards, so that runs never see each other's files nor the
// developer's real store. The name carries the process id, so the same test run from two
// builds at once keeps apart. While it lives it is the app's persistent data folder and,
// unless asked otherwise, holds an open preference store and credential store.
#pragma once

#include <filesystem>
#include <string_view>

namespace testsupport {

class TempDataFolder {
public:
    enum class Stores { Open, Closed };

    explicit TempDataFolder(std::string_view label = "data", Stores stores = Stores::Open);
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path previousDataPath_;
    std::filesystem::path path_;
};

}  // namespace testsupport
