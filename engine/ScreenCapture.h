// Captures the next rendered frame to a file, PNG or JPEG by the name's ending. The file is
// written at the end of that frame (frame step 9). A capture that cannot be written is kept
// as a failure for the app to report when the run ends, not only logged.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class ScreenCapture {
public:
    static void CaptureScreenshot(const std::filesystem::path& path);
    // Back ends call it when a capture cannot be written; the message is logged too.
    static void ReportFailure(const std::string& message);
    // The failures since the last call, oldest first.
    static std::vector<std::string> TakeFailures();
};

}  // namespace engine
