// Captures the next rendered frame to a file, PNG or JPEG by the name's ending. The file is
// written at the end of that frame (frame step 9).
#pragma once

#include <filesystem>

namespace engine {

class ScreenCapture {
public:
    static void CaptureScreenshot(const std::filesystem::path& path);
};

}  // namespace engine
