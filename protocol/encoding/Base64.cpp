/*
 * Turns bytes into Base64 text and back, leaving the block coding to OpenSSL and doing the length,
 * alphabet and padding checks itself. The URL-safe pair is a layer over the standard pair.
 * Encoding swaps two characters and drops the '=' tail, while decoding undoes both and ends in
 * base64Decode, so its strict checks cover both forms.
 */
#include "protocol/encoding/Base64.h"

#include <openssl/evp.h>

namespace QuorvexUtilities::ServerLink::encoding {

namespace {
bool isStandardChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

std::string base64Encode(std::string_view bytes) {
    // Four characters for every three bytes begun: 4 bytes give 4 * (6 / 3) = 8. EVP_EncodeBlock
    // also writes a closing NUL, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    // EVP_DecodeBlock skips blanks at the start by itself, so strictness has to come from this
    // loop. It also rejects an '=' before the counted padding, as in "====".
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!isStandardChar(text[i])) return std::nullopt;
    }
    if (text.empty()) return std::string();
    std::string bytes(3 * text.size() / 4, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // "TQ==" decodes to 3 bytes, and taking off 2 for the padding leaves the single byte 'M'.
    bytes.resize(static_cast<std::size_t>(n) - padding);  // EVP_DecodeBlock counts the padding as bytes
    return bytes;
}

std::string base64UrlEncode(std::string_view bytes) {
    std::string text = base64Encode(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    return text;
}

std::optional<std::string> base64UrlDecode(std::string_view text, Base64Padding padding) {
    if (padding == Base64Padding::Allowed) {
        while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    }
    // One or two left-over bytes encode to 2 or 3 characters, so a remainder of 1 cannot come from
    // whole bytes.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string standard;
    standard.reserve(text.size() + 2);
    for (const char c : text) {
        // Without this test the standard alphabet would pass too, and one value would have two
        // spellings.
        if (c == '+' || c == '/' || c == '=') return std::nullopt;
        standard.push_back(c == '-' ? '+' : c == '_' ? '/' : c);
    }
    while (standard.size() % 4 != 0) standard.push_back('=');
    return base64Decode(standard);
}

}  // namespace QuorvexUtilities::ServerLink::encoding
