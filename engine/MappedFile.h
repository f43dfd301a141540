// A file mapped read-only into memory, for bytes that are read in place for as long as they
// are needed (the fonts every text size opens from): its pages are read from the disk as
// they are first touched and only those count in memory, where copying the file in would
// hold all of it. Move-only; unmapped when it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class MappedFile {
public:
    // Nothing (and a message in *error) when the file cannot be opened or mapped, is empty,
    // or is larger than maxBytes.
    static std::optional<MappedFile> Open(const std::filesystem::path& file, std::size_t maxBytes,
                                          std::string* error = nullptr);

    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(data_); }
    std::size_t size() const { return size_; }

private:
    MappedFile(void* data, std::size_t size) : data_(data), size_(size) {}
    void Unmap();

    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace engine
