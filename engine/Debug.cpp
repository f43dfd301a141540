/*
 * Writes tagged lines to stderr; logs and warnings first pass a switch fixed at compile time,
 * errors do not.
 */
#include "engine/Debug.h"

#include <cstdio>

namespace engine {

namespace {
void Write(const char* level, std::string_view message) {
    // The precision bounds the read, as a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(message.size()), message.data());
}
}  // namespace

bool Debug::Enabled() {
#ifdef BP_RELEASE
    return false;
#else
    return true;
#endif
}

void Debug::Log(std::string_view message) {
    if (Enabled()) {
        Write("log", message);
    }
}

void Debug::LogWarning(std::string_view message) {
    if (Enabled()) {
        Write("warning", message);
    }
}

void Debug::LogError(std::string_view message) { Write("error", message); }

}  // namespace engine
