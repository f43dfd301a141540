// The system clipboard's text. While SDL's video runs it is the desktop's own clipboard;
// without it (headless runs, tests) the text is only kept here, where it can be read back.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Clipboard {
public:
    Clipboard() = delete;

    static void SetText(std::string_view text);
    static std::string GetText();
};

}  // namespace engine
