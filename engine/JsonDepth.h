// How deeply a JSON text nests, told without parsing it: readers of outside JSON refuse a
// text that nests deeper than their records ever do before handing it to the parser.
#pragma once

#include <string_view>

namespace engine {

// True when no object or array in the text sits more than maxDepth levels deep (brackets
// inside strings do not count).
inline bool JsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) {
                return false;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

}  // namespace engine
