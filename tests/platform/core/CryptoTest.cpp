/*
 * Checks the hash, key derivation, cipher and Base64 against fixed results, so that data stays
 * interchangeable with other tools. Bytes travel in std::string, and refused input comes back as
 * an empty optional, which the tests tell apart from a valid empty text.
 */
#include "platform/core/Crypto.h"

#include <gtest/gtest.h>

namespace bly {
namespace {

// The unsigned type keeps bytes from 0x80 up positive, so each gives exactly two digits.
std::string Hex(std::string_view bytes) {
    std::string text;
    for (const unsigned char byte : bytes) text += fmt::format("{:02x}", byte);
    return text;
}

TEST(Crypto, Md5MatchesKnownDigests) {
    EXPECT_EQ(Hex(Crypto::Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hex(Crypto::Md5("The quick brown fox jumps over the lazy dog")), "9e107d9d372bb6826bd81d3542a419d6");
}

// Made with: openssl enc -aes-256-cbc -pbkdf2 -iter 1000 -md sha1 -S 73616c7479313233 -pass pass:siren-blue -p,
// which derives 48 bytes, the key and then the initialisation vector.
TEST(Crypto, KeyDerivationAndCipherMatchTheOpensslTool) {
    const std::string derived = Crypto::Pbkdf2("siren-blue", "salty123", 1000, 48);
    ASSERT_EQ(derived.size(), 48u);
    // The first 32 bytes are the AES-256 key, the other 16 the initialisation vector of one block.
    const std::string key = derived.substr(0, 32), iv = derived.substr(32);
    EXPECT_EQ(Hex(key), "96f26d197b494e321c5858220c337473373c3fc2f8c837ab84ef548f05f2998f");
    EXPECT_EQ(Hex(iv), "1ed74237994de65dadb8965a294937df");

    const std::string plain = "Patient collected at 9:05, ward 3.";
    const std::string expected = "/PxQAUJKJbElMN++tsIujNXB6IJKHsCcUi5QfDP+VA2SK9xsAzscHklIRlF+m3z1";
    const std::optional<std::string> cipher = Crypto::AesEncrypt(plain, key, iv);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(Crypto::ToBase64(*cipher), expected);
    // Decrypts the tool's text rather than our own output, so matching mistakes in both directions
    // cannot cancel out.
    EXPECT_EQ(Crypto::AesDecrypt(*Crypto::FromBase64(expected), key, iv), plain);
}

TEST(Crypto, CipherRefusesBadKeysAndDamagedTexts) {
    const std::string key(32, 'k'), iv(16, 'i');
    EXPECT_FALSE(Crypto::AesEncrypt("x", key.substr(1), iv));
    EXPECT_FALSE(Crypto::AesEncrypt("x", key, iv.substr(1)));
    const std::string cipher = *Crypto::AesEncrypt("", key, iv);
    EXPECT_EQ(cipher.size(), 16u);  // Padding fills a whole block.
    EXPECT_EQ(Crypto::AesDecrypt(cipher, key, iv), "");
    // 15 bytes are not a whole number of 16-byte blocks.
    EXPECT_FALSE(Crypto::AesDecrypt(cipher.substr(0, 15), key, iv));
    // Another wrong key could by chance leave valid padding, so this result belongs to these fixed
    // inputs; recheck it when changing them.
    EXPECT_FALSE(Crypto::AesDecrypt(cipher, std::string(32, 'K'), iv));  // Wrong key: the padding reads wrong.
}

TEST(Crypto, Base64RoundTripsAndRefusesMalformedText) {
    const struct {
        std::string Bytes, Text;
    } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff\xfe", 3), "AP/+"}};
    // The cases cover two, one and no padding signs. The last needs its explicit length because it
    // starts with a zero byte, and its text uses both / and +.
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Crypto::ToBase64(bytes), text);
        EXPECT_EQ(Crypto::FromBase64(text), bytes) << text;
    }
    // Whitespace is skipped wherever it stands, so wrapped text decodes.
    EXPECT_EQ(Crypto::FromBase64(" Zm9v\nYg==\r\n"), "foob");
    // Refused are missing or misplaced padding, data after it, and characters outside the standard
    // alphabet, such as the - of the URL variant.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "Zm=v", "Zm9-", "Zg=A"})
        EXPECT_FALSE(Crypto::FromBase64(bad)) << bad;
}

}  // namespace
}  // namespace bly
