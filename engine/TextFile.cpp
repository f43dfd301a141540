#include "engine/TextFile.h"

#include <algorithm>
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
    // Read in pieces up to one byte past the limit rather than trusting the size the folder
    // reports (the file may grow between the check and the read), and without holding room
    // for the largest file allowed when the file is small.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string text;
    while (text.size() <= maxBytes) {
        const std::size_t start = text.size();
        text.resize(start + std::min(kPiece, maxBytes + 1 - start));
        in.read(text.data() + start, static_cast<std::streamsize>(text.size() - start));
        text.resize(start + static_cast<std::size_t>(in.gcount()));
        if (in.bad()) {
            return Fail(error, "read failed");
        }
        if (!in) {
            break;  // the end of the file
        }
    }
    if (text.size() > maxBytes) {
        return Fail(error, "larger than " + std::to_string(maxBytes) + " bytes");
    }
    return text;
}

}  // namespace engine
