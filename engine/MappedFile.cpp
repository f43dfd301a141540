/*
 * Opens a file, checks it, maps it read-only and hands the mapping to an object that unmaps it
 * exactly once. Every refusal after the open falls through to one shared close, with data still at
 * MAP_FAILED to mark it. A null data_ means the object owns nothing, which is how moves and Unmap
 * cooperate.
 */
#include "engine/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

namespace {
bool Fail(std::string* error, const std::filesystem::path& file, const std::string& why) {
    if (error != nullptr) {
        *error = "cannot map " + file.string() + ": " + why;
    }
    return false;
}
}  // namespace

std::optional<MappedFile> MappedFile::Open(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string* error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, file, std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    void* data = MAP_FAILED;
    std::size_t size = 0;
    if (::fstat(fd, &info) != 0) {
        // errno is read here, before close can overwrite it.
        Fail(error, file, std::strerror(errno));
    } else if (!S_ISREG(info.st_mode) || info.st_size <= 0) {
        Fail(error, file, "not a file with bytes in it");
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        Fail(error, file, "larger than " + std::to_string(maxBytes) + " bytes");
    } else {
        size = static_cast<std::size_t>(info.st_size);
        data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            Fail(error, file, std::strerror(errno));
        }
    }
    ::close(fd);  // the mapping stays
    if (data == MAP_FAILED) {
        return std::nullopt;
    }
    return MappedFile(data, size);
}

MappedFile::~MappedFile() { Unmap(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    // Without this test a self-move would unmap the very bytes it is meant to keep.
    if (this != &other) {
        Unmap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void MappedFile::Unmap() {
    if (data_ != nullptr) {
        ::munmap(data_, size_);
        // Cleared so that a second call, such as the destructor's, does nothing.
        data_ = nullptr;
        size_ = 0;
    }
}

}  // namespace engine
