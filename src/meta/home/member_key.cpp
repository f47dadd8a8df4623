/*
 * Takes an MD5 through OpenSSL's one-shot digest call and writes each byte as two digits, so 0x0a
 * gives 0a and the length stays fixed.
 */
#include "meta/home/member_key.h"

#include <openssl/evp.h>

#include <array>

#include <fmt/format.h>

namespace meta::home {

std::string Md5Hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr);
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

}  // namespace meta::home
