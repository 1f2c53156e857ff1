/*
 * Wraps OpenSSL's MD5, PBKDF2 and AES-256-CBC, and adds a hand-written Base64 codec. Both AES
 * directions share one routine that checks sizes, feeds the input through and then settles the
 * padding; a flag picks the direction. No state is kept between calls. Cipher failures and
 * malformed Base64 come back as an empty optional.
 */
#include "platform/core/Crypto.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace bly::Crypto {
namespace {

constexpr size_t AesKeyBytes = 32;
constexpr size_t AesBlockBytes = 16;

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::optional<std::string> RunCipher(std::string_view input, std::string_view key, std::string_view iv, bool encrypt) {
    // OpenSSL takes the key and vector as bare pointers without lengths, so a shorter view would
    // be read past its end.
    if (key.size() != AesKeyBytes || iv.size() != AesBlockBytes) return std::nullopt;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Encryption pads by 1 to 16 bytes, so one extra block is always room enough: 5 bytes become
    // 16, and 16 become 32.
    std::string output(input.size() + AesBlockBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int last = 0;
    // The final call writes behind what the update wrote. Encrypting 20 bytes, the update gives 16
    // and the final call the padded other 16.
    if (EVP_CipherUpdate(context.get(), out, &written, Bytes(input), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;  // On decryption: a wrong key, a cut text or bad padding.
    output.resize(static_cast<size_t>(written + last));
    return output;
}

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A character's place in the alphabet is its value: 'A' is 0, '/' is 63. '=' is not in it and
// gives -1.
int SextetOf(char c) {
    const size_t at = Alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string Md5(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    // Raw digest bytes, 16 for MD5, not hexadecimal text.
    return {reinterpret_cast<const char*>(digest.data()), length};
}

std::string Pbkdf2(std::string_view password, std::string_view salt, int iterations, int length) {
    // The clamp comes before the cast because a negative length would turn into a huge size.
    std::string key(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length <= 0 || iterations <= 0) return {};
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), Bytes(salt), static_cast<int>(salt.size()),
                      iterations, EVP_sha1(), length, reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

std::optional<std::string> AesEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
    return RunCipher(plain, key, iv, true);
}

std::optional<std::string> AesDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
    return RunCipher(cipher, key, iv, false);
}

std::string ToBase64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - at);
        uint32_t group = 0;
        for (size_t i = 0; i < 3; ++i)
            group = group << 8 | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        // `count` bytes fill `count` + 1 characters and '=' takes the rest: the single byte "M"
        // gives "TQ==".
        for (size_t i = 0; i < 4; ++i) text += i <= count ? Alphabet[group >> (18 - 6 * i) & 63] : '=';
    }
    return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
    std::string sextets;  // The text without white space.
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\v' && c != '\f') sextets += c;
    if (sextets.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(sextets.size() / 4 * 3);
    for (size_t at = 0; at < sextets.size(); at += 4) {
        const bool lastGroup = at + 4 == sextets.size();
        int padding = 0;
        uint32_t group = 0;
        for (size_t i = 0; i < 4; ++i) {
            const char c = sextets[at + i];
            if (c == '=') {
                // Padding only closes the text, fills its last one or two places, and nothing follows it.
                if (!lastGroup || i < 2) return std::nullopt;
                ++padding;
                // Shifting for padding too keeps the real bytes where a full group has them, so
                // "TQ==" still has its byte at bits 16 to 23.
                group <<= 6;
                continue;
            }
            const int sextet = SextetOf(c);
            // Also refuses a character after '=', as in "TQ=A".
            if (sextet < 0 || padding > 0) return std::nullopt;
            group = group << 6 | static_cast<uint32_t>(sextet);
        }
        for (int i = 0; i < 3 - padding; ++i) bytes += static_cast<char>(group >> (16 - 8 * i) & 255);
    }
    return bytes;
}

}  // namespace bly::Crypto
