// JNI type signatures, read before a Java call so that every argument can be checked against
// its parameter and the result read as its type: "(Ljava/lang/String;I)V" for a method,
// "I" or "[B" for a field. A malformed signature is a JavaError, not a crash in the VM.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

class JavaSignature {
public:
    JavaSignature() = delete;

    struct Method {
        std::vector<std::string_view> parameters;  // views into the signature
        std::string_view result;                   // "V" for none
    };

    static Method ParseMethod(std::string_view signature);
    // The field's one type.
    static std::string_view ParseField(std::string_view signature);

    // An object or an array.
    static bool IsReference(std::string_view type) { return type.front() == 'L' || type.front() == '['; }
    static bool IsString(std::string_view type) { return type == "Ljava/lang/String;"; }
    // A parameter that a text may be passed to, as a java.lang.String.
    static bool TakesText(std::string_view type) {
        return IsString(type) || type == "Ljava/lang/CharSequence;" || type == "Ljava/lang/Object;";
    }
};

}  // namespace engine
