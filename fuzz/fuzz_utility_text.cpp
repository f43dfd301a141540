// The shared library's readers of outside text: Base64, dice codes, e-mail addresses, URLs
// and names.
#include <string>

#include "fuzz/FuzzInput.h"
#include "vornik/Utf8.h"
#include "vornik/Utility.h"

// Passes one text through several independent readers and checks what each must hold to. The
// e-mail check and the sort names are only run, their results being dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::string decoded = vornik::Utility::Base64Decode(text);
    fuzz::Require(vornik::Utf8::Sanitize(decoded) == decoded);
    // Compared with the sanitized text, since the decoder's result is itself sanitized and invalid
    // UTF-8 cannot come back unchanged.
    fuzz::Require(vornik::Utility::Base64Decode(vornik::Utility::Base64Encode(text)) == vornik::Utf8::Sanitize(text));

    const int face = vornik::Utility::DiceValue(text);
    fuzz::Require(face >= 0 && face <= 6);
    vornik::Utility::CheckedValidEmail(text);
    // 16 digest bytes make 32 hex digits.
    fuzz::Require(vornik::Utility::CalculateMD5Hash(text).size() == 32);
    const std::string extension = vornik::Utility::GetFileExtensionFromUrl(text);
    fuzz::Require(extension.empty() || extension.front() == '.');
    for (const int limit : {-1, 0, 1, 5, 40}) {
        vornik::Utility::GetUserSortNames(text, limit);
    }
    return 0;
}
