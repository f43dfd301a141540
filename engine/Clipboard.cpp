#include "engine/Clipboard.h"

#include <SDL.h>

#include "engine/Debug.h"

namespace engine {

namespace {

std::string& KeptText() {
    static std::string text;
    return text;
}

bool HasSdlVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void Clipboard::SetText(std::string_view text) {
    KeptText() = std::string(text);
    if (HasSdlVideo() && SDL_SetClipboardText(KeptText().c_str()) != 0) {
        Debug::LogWarning(std::string("the clipboard refused the text: ") + SDL_GetError());
    }
}

std::string Clipboard::GetText() {
    if (!HasSdlVideo()) {
        return KeptText();
    }
    char* text = SDL_GetClipboardText();
    std::string copy = text != nullptr ? text : "";
    SDL_free(text);
    return copy;
}

}  // namespace engine
