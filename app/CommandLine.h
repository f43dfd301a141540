// The command line of the blockpuzzle program, read into plain values. Parse never exits
// or prints; the caller reports the one-line error with the usage text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

class CommandLine {
public:
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir;  // a content folder in place of the built-in one
    bool headless = false;
    std::optional<int> frames;  // quit after this many frames
    std::optional<std::uint32_t> seed;
    std::vector<std::string> settings;  // key=value, in the order given
    std::optional<std::filesystem::path> script;
    bool help = false;

    // The arguments after the program name. Nothing, with one line in *error, for an
    // unknown option, a missing value or a value that does not read.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& arguments, std::string* error);
    static std::string Usage();
};

}  // namespace app
