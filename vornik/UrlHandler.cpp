/*
 * Builds the backend's addresses from one setting and runs AES-CBC over texts through OpenSSL.
 * Encryption and decryption share one path: the arguments are checked, then RunCipher picks the
 * cipher by key length and feeds it the bytes. Text passes through Utf8::Sanitize before it is
 * encrypted and again after it is decrypted. Encrypt() sends a sample through both directions and
 * discards the result.
 */
#include "vornik/UrlHandler.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

#include "engine/Settings.h"
#include "vornik/Utf8.h"

namespace vornik {

namespace {

constexpr std::size_t kBlockBytes = 16;
constexpr std::size_t kChunkBytes = 1U << 20U;  // what one cipher update takes at most

// Lets the unique_ptr free the context on every way out of RunCipher, the throws included.
struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

// The key's length alone selects the AES variant: 16, 24 or 32 bytes for 128, 192 or 256 bits.
const EVP_CIPHER* CipherForKey(std::size_t keyBytes) {
    switch (keyBytes) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: throw CryptographicException("Specified key is not a valid size for this algorithm.");
    }
}

void CheckArguments(std::size_t textBytes, const char* textName, const UrlHandler::Bytes& Key,
                    const UrlHandler::Bytes& IV) {
    // The order decides which name is reported when several arguments are empty: the text first,
    // then Key, then IV.
    if (textBytes == 0) {
        throw ArgumentNullException(textName);
    }
    if (Key.empty()) {
        throw ArgumentNullException("Key");
    }
    if (IV.empty()) {
        throw ArgumentNullException("IV");
    }
}

// Runs the bytes through a cipher set up for one direction; PKCS#7 padding is the default.
UrlHandler::Bytes RunCipher(bool encrypt, const std::uint8_t* input, std::size_t size, const UrlHandler::Bytes& Key,
                            const UrlHandler::Bytes& IV) {
    const EVP_CIPHER* cipher = CipherForKey(Key.size());
    // OpenSSL gets only a pointer to the IV and reads a full block from it, so the length has to
    // be checked before the call.
    if (IV.size() != kBlockBytes) {
        throw CryptographicException(
            "Specified initialization vector (IV) does not match the block size for this "
            "algorithm.");
    }
    const CipherContext context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), cipher, nullptr, Key.data(), IV.data(), encrypt ? 1 : 0) != 1) {
        throw CryptographicException("The cipher could not be set up.");
    }
    // One spare block is enough: padding adds 1 to 16 bytes. 20 bytes of text encrypt to 32,
    // within the 36 reserved; 32 bytes encrypt to 48, exactly the 48 reserved.
    UrlHandler::Bytes output(size + kBlockBytes);
    std::size_t written = 0;
    // OpenSSL takes the length as an int, so long input goes in pieces. The context carries the
    // chaining and any partial block from one piece to the next, so the split does not alter the
    // result.
    for (std::size_t at = 0; at < size; at += kChunkBytes) {
        const int length = static_cast<int>(std::min(kChunkBytes, size - at));
        int produced = 0;
        if (EVP_CipherUpdate(context.get(), output.data() + written, &produced, input + at, length) != 1) {
            throw CryptographicException("The cipher failed.");
        }
        written += static_cast<std::size_t>(produced);
    }
    int last = 0;
    // Encrypting, this writes the padded last block; decrypting, it checks and strips the padding.
    // Until it succeeds the output is incomplete, so a failure throws and returns none of it.
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1) {
        throw CryptographicException(encrypt ? "The cipher failed."
                                             : "Padding is invalid and cannot be removed, or the input data is not "
                                               "a complete block.");
    }
    output.resize(written + static_cast<std::size_t>(last));
    return output;
}

}  // namespace

std::string UrlHandler::baseUrl() { return engine::Settings::GetString("backendBaseUrl"); }

std::string UrlHandler::privacyPolicy() { return baseUrl() + "?action=privacy_policy"; }

std::string UrlHandler::help() { return baseUrl() + "?action=help"; }

std::string UrlHandler::imageBaseUrl() { return baseUrl() + "?action=getImage&image_type=USER&key="; }

UrlHandler::Bytes UrlHandler::EncryptStringToBytes(std::string_view plainText, const Bytes& Key, const Bytes& IV) {
    CheckArguments(plainText.size(), "plainText", Key, IV);
    // The cipher gets the size of the sanitized text, which need not equal that of plainText.
    const std::string utf8 = Utf8::Sanitize(plainText);
    return RunCipher(true, reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size(), Key, IV);
}

std::string UrlHandler::DecryptStringFromBytes(const Bytes& cipherText, const Bytes& Key, const Bytes& IV) {
    CheckArguments(cipherText.size(), "cipherText", Key, IV);
    const Bytes plain = RunCipher(false, cipherText.data(), cipherText.size(), Key, IV);
    std::string_view text(reinterpret_cast<const char*>(plain.data()), plain.size());
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);  // a text reader takes a leading mark as the encoding, not as text
    }
    return Utf8::Sanitize(text);
}

void UrlHandler::Encrypt() {
    try {
        Bytes key(32);
        Bytes iv(kBlockBytes);
        // RAND_bytes returns 1 only on success; otherwise the buffers are not usable as key
        // material and the run ends quietly.
        if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1 ||
            RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
            return;
        }
        // The 29 bytes of the sample pad to 32, two blocks. Key and IV are locals and are gone
        // when the call ends.
        const Bytes encrypted = EncryptStringToBytes("Here is some data to encrypt!", key, iv);
        static_cast<void>(DecryptStringFromBytes(encrypted, key, iv));
    } catch (...) {
        // A self-test that must never disturb its caller.
    }
}

}  // namespace vornik
