/*
 * Reads and writes the clipboard through SDL once its video subsystem is up, and otherwise through
 * one string held for the whole process.
 */
#include "engine/Clipboard.h"

#include <SDL.h>

namespace engine {

namespace {

std::string& ProcessClipboard() {
    static std::string text;
    return text;
}

bool SystemClipboardAvailable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0U; }

}  // namespace

std::string Clipboard::GetText() {
    if (!SystemClipboardAvailable()) {
        return ProcessClipboard();
    }
    char* text = SDL_GetClipboardText();
    std::string copy = text != nullptr ? text : "";
    SDL_free(text);
    return copy;
}

void Clipboard::SetText(std::string_view text) {
    if (!SystemClipboardAvailable()) {
        ProcessClipboard() = text;
        return;
    }
    // SDL takes a null-terminated string, which a string_view does not promise.
    const std::string copy(text);
    SDL_SetClipboardText(copy.c_str());
}

}  // namespace engine
