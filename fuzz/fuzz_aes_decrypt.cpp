// Cipher text from outside: the first byte picks the key length, then come the key, a
// 16-byte IV and the cipher text. Decrypting either gives UTF-8 text or a cipher error.
#include <string>

#include "fuzz/FuzzInput.h"
#include "vornik/UrlHandler.h"
#include "vornik/Utf8.h"

namespace vornik {
struct UrlHandlerAccess {
    static std::string Decrypt(const UrlHandler::Bytes& cipher, const UrlHandler::Bytes& key,
                               const UrlHandler::Bytes& iv) {
        return UrlHandler::DecryptStringFromBytes(cipher, key, iv);
    }
    static UrlHandler::Bytes Encrypt(std::string_view text, const UrlHandler::Bytes& key, const UrlHandler::Bytes& iv) {
        return UrlHandler::EncryptStringToBytes(text, key, iv);
    }
};
}  // namespace vornik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vornik::UrlHandler;
    using vornik::UrlHandlerAccess;
    if (size < 1) {
        return 0;
    }
    const std::size_t keySize = 16 + 8 * (data[0] % 4);  // 16, 24, 32 and the refused 40
    const std::size_t header = 1 + keySize + 16;
    if (size < header) {
        return 0;
    }
    const UrlHandler::Bytes key(data + 1, data + 1 + keySize);
    const UrlHandler::Bytes iv(data + 1 + keySize, data + header);
    const UrlHandler::Bytes cipher(data + header, data + size);
    try {
        const std::string text = UrlHandlerAccess::Decrypt(cipher, key, iv);
        fuzz::Require(vornik::Utf8::Sanitize(text) == text);
        // A leading byte-order mark is taken as the encoding, so only unmarked text reads back whole.
        if (!text.empty() && !text.starts_with("\xEF\xBB\xBF")) {
            fuzz::Require(UrlHandlerAccess::Decrypt(UrlHandlerAccess::Encrypt(text, key, iv), key, iv) == text);
        }
    } catch (const vornik::CryptographicException&) {
    } catch (const vornik::ArgumentNullException&) {
        fuzz::Require(cipher.empty());
    }
    return 0;
}
