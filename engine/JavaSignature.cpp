/*
 * Splits a JNI signature into types by cutting one at a time off the front of a shrinking view,
 * for methods and fields alike. The characters are not copied, so the parsed types are valid only
 * while the caller's signature text lives. Text left over after the last expected type throws
 * JavaError, as a broken type does.
 */
#include "engine/JavaSignature.h"

#include <string>

#include "engine/JavaBridge.h"

namespace engine {

namespace {

// Takes one type off the front of rest; empty when it is malformed.
std::string_view TakeType(std::string_view& rest) {
    std::size_t end = 0;
    // Brackets stay part of the type, so "[[I" comes off whole; brackets with no element type
    // after them are malformed.
    while (end < rest.size() && rest[end] == '[') {
        ++end;
    }
    if (end >= rest.size()) {
        return {};
    }
    if (rest[end] == 'L') {
        const std::size_t semicolon = rest.find(';', end);
        if (semicolon == std::string_view::npos || semicolon == end + 1) {
            return {};
        }
        end = semicolon + 1;
    } else if (std::string_view("ZBCSIJFD").find(rest[end]) != std::string_view::npos) {
        ++end;
    } else {
        return {};
    }
    const std::string_view type = rest.substr(0, end);
    rest.remove_prefix(end);
    return type;
}

[[noreturn]] void Malformed(std::string_view signature) {
    throw JavaError("malformed signature \"" + std::string(signature) + "\"");
}

}  // namespace

JavaSignature::Method JavaSignature::ParseMethod(std::string_view signature) {
    if (signature.empty() || signature.front() != '(') {
        Malformed(signature);
    }
    Method parsed;
    std::string_view rest = signature.substr(1);
    while (!rest.empty() && rest.front() != ')') {
        const std::string_view type = TakeType(rest);
        if (type.empty()) {
            Malformed(signature);
        }
        parsed.parameters.push_back(type);
    }
    if (rest.empty()) {
        Malformed(signature);
    }
    rest.remove_prefix(1);
    // TakeType rejects V, so void passes only here, as the whole remainder. It stays in rest,
    // hence the exemption below: "()V" passes, while "()IV" leaves "V" and throws.
    parsed.result = rest == "V" ? rest : TakeType(rest);
    if (parsed.result.empty() || (parsed.result != "V" && !rest.empty())) {
        Malformed(signature);
    }
    return parsed;
}

std::string_view JavaSignature::ParseField(std::string_view signature) {
    std::string_view rest = signature;
    const std::string_view type = TakeType(rest);
    if (type.empty() || !rest.empty()) {
        Malformed(signature);
    }
    return type;
}

}  // namespace engine
