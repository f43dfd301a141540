/*
 * Reads the arguments from left to right into a CommandLine, stopping at the first one that does
 * not fit. Flags are tried first; other names are looked up in a table that maps an option to the
 * function that checks and stores its value. Those functions report trouble through Fail, and
 * Parse then drops the half-filled result, so a caller sees either a complete command line or
 * none.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

namespace app {

namespace {

// The whole text must be the number: from_chars stops at the x of "10x", so the end check refuses
// it. Leading spaces, a plus sign and values too big for T are refused as well, and so is a minus
// sign when T is unsigned.
template <class T>
std::optional<T> WholeNumber(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

using ValueReader = std::function<bool(CommandLine&, const std::string& value, std::string* error)>;

// Answers false in all cases, so a reader can report and fail in one return statement. A null
// error drops the message.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// The number may read and still be refused: "0" and "-5" are valid ints but below 1.
bool ReadFrames(CommandLine& line, const std::string& value, std::string* error) {
    const std::optional<int> frames = WholeNumber<int>(value);
    if (!frames || *frames < 1) {
        return Fail(error, "--frames needs a whole number of at least 1, not \"" + value + "\"");
    }
    line.frames = frames;
    return true;
}

bool ReadSeed(CommandLine& line, const std::string& value, std::string* error) {
    const std::optional<std::uint32_t> seed = WholeNumber<std::uint32_t>(value);
    if (!seed) {
        return Fail(error, "--seed needs a whole number from 0 to " +
                               std::to_string(std::numeric_limits<std::uint32_t>::max()) + ", not \"" + value + "\"");
    }
    line.seed = seed;
    return true;
}

// The folder need not exist yet, since it is made when the program starts using it; only an empty
// name is refused here.
bool ReadDataDir(CommandLine& line, const std::string& value, std::string* error) {
    if (value.empty()) {
        return Fail(error, "--data-dir needs a folder");
    }
    line.dataDir = value;
    return true;
}

bool ReadContentDir(CommandLine& line, const std::string& value, std::string* error) {
    std::error_code ec;
    // The error_code form of is_directory answers false instead of throwing when the path cannot
    // be examined, so that case gets the same message as a missing folder.
    if (value.empty() || !std::filesystem::is_directory(value, ec)) {
        return Fail(error, "--content needs a folder that exists, not \"" + value + "\"");
    }
    line.contentDir = value;
    return true;
}

bool ReadScript(CommandLine& line, const std::string& value, std::string* error) {
    if (value.empty()) {
        return Fail(error, "--script needs a file");
    }
    line.script = value;
    return true;
}

// Values are added to a list, so repeated --setting options all count; with the other options a
// repeat replaces the earlier value.
bool ReadSetting(CommandLine& line, const std::string& value, std::string* /*error*/) {
    line.settings.push_back(value);  // its form is checked where it is applied
    return true;
}

// A new option that takes a value needs an entry here and a line in Usage. The table is built on
// the first call and shared afterwards.
const std::map<std::string, ValueReader, std::less<>>& OptionsWithValue() {
    static const std::map<std::string, ValueReader, std::less<>> options = {
        {"--data-dir", ReadDataDir}, {"--frames", ReadFrames}, {"--seed", ReadSeed},
        {"--setting", ReadSetting},  {"--script", ReadScript}, {"--content", ReadContentDir},
    };
    return options;
}

// Answers whether the argument was a flag and, if so, sets it.
bool ReadFlag(CommandLine& line, std::string_view argument) {
    if (argument == "--headless") {
        line.headless = true;
        return true;
    }
    if (argument == "--help" || argument == "-h") {
        line.help = true;
        return true;
    }
    return false;
}

}  // namespace

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& arguments, std::string* error) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help does not end the reading: a bad argument after --help still makes Parse fail.
        if (ReadFlag(line, argument)) {
            continue;
        }
        // Both "--frames 10" and "--frames=10".
        const std::size_t equals = argument.find('=');
        // Without an equals sign find gives npos and the name is the whole argument. Only the
        // first sign splits, so "--setting=a=b" gives the name "--setting" and the value "a=b".
        const std::string name = argument.substr(0, equals);
        const auto option = OptionsWithValue().find(name);
        // Catches a flag written with a value, such as "--headless=1". ReadFlag sets the flag in
        // passing, which does not matter because line is thrown away.
        if (equals != std::string::npos && ReadFlag(line, name)) {
            Fail(error, name + " takes no value");
            return std::nullopt;
        }
        if (option == OptionsWithValue().end()) {
            const bool looksLikeOption = argument.rfind('-', 0) == 0;
            Fail(error, looksLikeOption ? "unknown option " + name : "unexpected argument \"" + argument + "\"");
            return std::nullopt;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Steps the loop index past the value so it is not read as an argument of its own. The
            // next argument is taken even if it starts with a dash: "--frames --headless" fails
            // because "--headless" is not a number.
            value = arguments[++i];
        } else {
            Fail(error, name + " needs a value");
            return std::nullopt;
        }
        if (!option->second(line, value, error)) {
            return std::nullopt;
        }
    }
    return line;
}

// The limits in this text are written by hand and must be kept in step with the checks in the
// readers above.
std::string CommandLine::Usage() {
    return "usage: blockpuzzle [options]\n"
           "  --data-dir DIR       keep the preference store and screenshots in DIR (made if missing)\n"
           "  --content DIR        use the content folder DIR (level file, settings, sprites, sounds)\n"
           "                       instead of the built-in one\n"
           "  --headless           run without a window; the clock steps 1/60 s a frame\n"
           "  --frames N           quit after N frames\n"
           "  --seed N             seed the random numbers (0 to 4294967295) for a repeatable game\n"
           "  --setting KEY=VALUE  override a value of content/settings.json (repeatable)\n"
           "  --script FILE        play the commands in FILE (see README.md)\n"
           "  --help               show this help\n";
}

}  // namespace app
