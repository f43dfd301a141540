// The maker's backend addresses and action names, and a pair of AES functions (CBC with
// PKCS#7 padding, the key and IV given by the caller) with a self-test that runs them once
// on fresh random keys. The game stores no key anywhere.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vornik {

// A required argument that is missing or empty.
class ArgumentNullException : public std::invalid_argument {
public:
    explicit ArgumentNullException(std::string paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          paramName_(std::move(paramName)) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

// The cipher refused: a key or IV of the wrong size, damaged cipher text, a wrong key.
class CryptographicException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UrlHandler {
public:
    using Bytes = std::vector<std::uint8_t>;

    UrlHandler() = delete;

    // The backend base URL (setting "backendBaseUrl"), ending in "/".
    static std::string baseUrl();
    static std::string privacyPolicy();
    static std::string help();
    static std::string imageBaseUrl();
    static constexpr std::string_view ACTION_APP_VISIT = "appVisit";
    static constexpr std::string_view ACTION_GET_APP_DATA = "appData";
    static constexpr std::string_view ACTION_UPDATE_AD_IMPRESSION = "updateAdImpressionNew";
    static constexpr std::string_view ACTION_UPDATE_AD_Click = "adClick";

    // Encrypts and decrypts a sample text with a fresh 256-bit key and IV; reports nothing,
    // whatever happens.
    static void Encrypt();

private:
    friend struct UrlHandlerAccess;  // the tests

    // Throws ArgumentNullException for an empty text, key or IV (in that order), and
    // CryptographicException when the cipher refuses.
    static Bytes EncryptStringToBytes(std::string_view plainText, const Bytes& Key, const Bytes& IV);
    static std::string DecryptStringFromBytes(const Bytes& cipherText, const Bytes& Key, const Bytes& IV);
};

}  // namespace vornik
