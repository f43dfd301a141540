#include "engine/TextFile.h"

#include <fstream>
#include <system_error>

namespace engine {

namespace {
std::nullopt_t Fail(std::string* error, std::string reason) {
    if (error != nullptr) {
        *error = std::move(reason);
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes, std::string* error) {
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(file, failure);
    if (!std::filesystem::exists(status)) {
        return Fail(error, "no such file");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return Fail(error, "not a regular file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Fail(error, "cannot be opened");
    }
    // Read one byte past the limit rather than trusting the size the folder reports: the
    // file may grow between the check and the read.
    std::string text(maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        return Fail(error, "read failed");
    }
    const auto read = static_cast<std::size_t>(in.gcount());
    if (read > maxBytes) {
        return Fail(error, "larger than " + std::to_string(maxBytes) + " bytes");
    }
    text.resize(read);
    return text;
}

}  // namespace engine
