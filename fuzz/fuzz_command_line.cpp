// The command line, arguments separated by NUL bytes as the system hands them over.
#include <string>

#include "app/CommandLine.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments = fuzz::Split(fuzz::AsText(data, size), '\0');
    if (size == 0) {
        arguments.clear();
    }
    std::string error;
    const std::optional<app::CommandLine> line = app::CommandLine::Parse(arguments, &error);
    fuzz::Require(line.has_value() || (!error.empty() && error.find('\n') == std::string::npos));
    if (line && line->frames) {
        fuzz::Require(*line->frames >= 1);
    }
    return 0;
}
