// The system clipboard's text. Without a video system (the headless back end) the text
// lives in the process, so copy and paste still pair up in tests and headless runs.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Clipboard {
public:
    Clipboard() = delete;

    static std::string GetText();
    static void SetText(std::string_view text);
};

}  // namespace engine
