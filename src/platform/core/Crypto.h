#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Cipher, digest and encoding primitives. Bytes travel in strings.
namespace bly::Crypto {

std::string Md5(std::string_view bytes);
/// The first `length` bytes of the PBKDF2 stream with HMAC-SHA1.
std::string Pbkdf2(std::string_view password, std::string_view salt, int iterations, int length);
/// AES-256 in CBC mode with PKCS#7 padding: a 32-byte key and a 16-byte initialisation vector. None on failure.
std::optional<std::string> AesEncrypt(std::string_view plain, std::string_view key, std::string_view iv);
std::optional<std::string> AesDecrypt(std::string_view cipher, std::string_view key, std::string_view iv);
std::string ToBase64(std::string_view bytes);
/// None for a text that is not standard, padded Base64. White space is skipped.
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace bly::Crypto
