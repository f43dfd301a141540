/*
 * Exercises UrlHandler's text encryption through UrlHandlerAccess, then the addresses it derives
 * from the base URL setting. Keys and IVs are counted byte patterns, so the results repeat from
 * run to run. The cipher tests go from one fixed ciphertext through round trips to refusals, where
 * a missing argument and an unusable one raise different exception types. The address test loads,
 * overrides and clears the process-wide settings itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Settings.h"
#include "tests/support/ShippedSettings.h"
#include "vornik/UrlHandler.h"

namespace vornik {

// Forwards its arguments unchanged, so the cipher tests depend on the two UrlHandler functions in
// this one place.
struct UrlHandlerAccess {
    static UrlHandler::Bytes Encrypt(std::string_view text, const UrlHandler::Bytes& key, const UrlHandler::Bytes& iv) {
        return UrlHandler::EncryptStringToBytes(text, key, iv);
    }
    static std::string Decrypt(const UrlHandler::Bytes& cipher, const UrlHandler::Bytes& key,
                               const UrlHandler::Bytes& iv) {
        return UrlHandler::DecryptStringFromBytes(cipher, key, iv);
    }
};

}  // namespace vornik

namespace {

using vornik::UrlHandler;
using vornik::UrlHandlerAccess;
using Bytes = UrlHandler::Bytes;

// Values wrap at 256 through the cast. Counting(16, 15, -1) runs from 15 down to 0, and
// Counting(32, 7, 3) from 7 up to 100.
Bytes Counting(std::size_t size, std::uint8_t first = 0, int step = 1) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(first + step * static_cast<int>(i));
    }
    return bytes;
}

// Takes two digits per byte, so "ee3d" gives 0xEE and 0x3D; a single digit left at the end is
// ignored.
Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// AES works on 16-byte blocks, so the IV has 16 bytes whatever the key size.
const Bytes kIv = Counting(16, 15, -1);

// A round trip alone would not notice a change of mode or padding made on both sides; a fixed
// ciphertext does. The 29-byte text takes three padding bytes to fill 32.
TEST(UrlHandlerCipher, IsAesCbcWithPkcs7Padding) {
    const Bytes cipher = UrlHandlerAccess::Encrypt("Here is some data to encrypt!", Counting(16), kIv);
    EXPECT_EQ(cipher, FromHex("ee3dc12a69832d7c6c2c92c1b21557732bbcde96268a7091dc8ddb8ffde17488"));
}

TEST(UrlHandlerCipher, RoundTripsAnyTextAndPadsToTheNextWholeBlock) {
    // The three key lengths AES allows: 128, 192 and 256 bits.
    for (const std::size_t keySize : {16U, 24U, 32U}) {
        const Bytes key = Counting(keySize, 7, 3);
        for (const std::string& text :
             {std::string("a"), std::string(15, 'b'), std::string(16, 'c'), std::string(17, 'd'), std::string(32, 'e'),
              std::string(3000000, 'f'), std::string("Grüße, 世界 \U0001F600")}) {
            const Bytes cipher = UrlHandlerAccess::Encrypt(text, key, kIv);
            // PKCS#7 adds between 1 and 16 bytes, so a full block gains another one: 15 bytes
            // become 16, but 16 become 32. The size is counted in UTF-8 bytes, not characters.
            EXPECT_EQ(cipher.size(), (text.size() / 16 + 1) * 16) << keySize << "/" << text.size();
            EXPECT_EQ(UrlHandlerAccess::Decrypt(cipher, key, kIv), text) << keySize << "/" << text.size();
        }
    }
}

// Runs the call and answers the name of the argument it refused, or "" when it did not.
std::string RefusedArgument(const std::function<void()>& call) {
    // Other exception types are not caught, so they fail the calling test instead of passing as a
    // refusal.
    try {
        call();
    } catch (const vornik::ArgumentNullException& error) {
        return error.ParamName();
    }
    return "";
}

// Text, key and IV are checked in that order, so with everything empty the text is the one named.
TEST(UrlHandlerCipher, RefusesMissingArgumentsInTheirOrder) {
    const Bytes key = Counting(32);
    const Bytes cipher = UrlHandlerAccess::Encrypt("x", key, kIv);
    struct Case {
        std::function<void()> call;
        const char* refused;
    };
    const std::vector<Case> cases = {
        {[&] { UrlHandlerAccess::Encrypt("", key, kIv); }, "plainText"},
        {[&] { UrlHandlerAccess::Encrypt("", {}, {}); }, "plainText"},
        {[&] { UrlHandlerAccess::Encrypt("x", {}, {}); }, "Key"},
        {[&] { UrlHandlerAccess::Encrypt("x", key, {}); }, "IV"},
        {[&] { UrlHandlerAccess::Decrypt({}, {}, {}); }, "cipherText"},
        {[&] { UrlHandlerAccess::Decrypt(cipher, {}, kIv); }, "Key"},
        {[&] { UrlHandlerAccess::Decrypt(cipher, key, {}); }, "IV"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefusedArgument(c.call), c.refused);
    }
}

TEST(UrlHandlerCipher, PassesOnWhatTheCipherRefuses) {
    const Bytes key = Counting(16);
    Bytes cipher = UrlHandlerAccess::Encrypt("Here is some data to encrypt!", key, kIv);
    Bytes truncated(cipher.begin(), cipher.end() - 1);
    Bytes damagedEnd = cipher;
    // Changing a byte of the last block garbles that block when decrypted, which spoils its
    // padding. Inputs are fixed, so the outcome does not vary by chance.
    damagedEnd.back() ^= 0x5AU;
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"key of 20 bytes", [&] { UrlHandlerAccess::Encrypt("x", Counting(20), kIv); }},
        {"IV of 8 bytes", [&] { UrlHandlerAccess::Encrypt("x", key, Counting(8)); }},
        {"IV of 32 bytes on decrypt", [&] { UrlHandlerAccess::Decrypt(cipher, key, Counting(32)); }},
        {"not whole blocks", [&] { UrlHandlerAccess::Decrypt(truncated, key, kIv); }},
        {"damaged last block", [&] { UrlHandlerAccess::Decrypt(damagedEnd, key, kIv); }},
        {"wrong key", [&] { UrlHandlerAccess::Decrypt(cipher, Counting(16, 1), kIv); }},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(c.call(), vornik::CryptographicException) << c.what;
    }
}

// A leading byte order mark is dropped on decryption. 0xFF cannot occur in UTF-8 and comes back as
// U+FFFD, the bytes EF BF BD.
TEST(UrlHandlerCipher, DecryptedBytesReadAsUtf8Text) {
    const Bytes key = Counting(32);
    const Bytes marked = UrlHandlerAccess::Encrypt("\xEF\xBB\xBFhello", key, kIv);
    EXPECT_EQ(UrlHandlerAccess::Decrypt(marked, key, kIv), "hello");
    const Bytes notUtf8 = UrlHandlerAccess::Encrypt("a\xFF", key, kIv);  // the writer already repairs it
    EXPECT_EQ(UrlHandlerAccess::Decrypt(notUtf8, key, kIv), "a\xEF\xBF\xBD");
}

// Encrypt returns nothing that is checked here; the test asks only that no exception leaves it.
TEST(UrlHandlerSelfTest, ReturnsQuietly) { EXPECT_NO_THROW(UrlHandler::Encrypt()); }

TEST(UrlHandlerAddresses, FollowTheBackendBaseUrlSetting) {
    testsupport::LoadShippedSettings();
    // The base ends in a slash because the query is appended directly to it; the image address
    // ends in "key=", ready for a key to follow.
    ASSERT_TRUE(engine::Settings::Override("backendBaseUrl=https://api.example/v1/"));
    EXPECT_EQ(UrlHandler::baseUrl(), "https://api.example/v1/");
    EXPECT_EQ(UrlHandler::privacyPolicy(), "https://api.example/v1/?action=privacy_policy");
    EXPECT_EQ(UrlHandler::help(), "https://api.example/v1/?action=help");
    EXPECT_EQ(UrlHandler::imageBaseUrl(), "https://api.example/v1/?action=getImage&image_type=USER&key=");
    engine::Settings::Clear();
}

}  // namespace
