// The protocol's text encodings: base64 in both alphabets and percent-encoding.
#include "protocol/encoding/Base64.h"
#include "protocol/encoding/Percent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace QuorvexUtilities::ServerLink::encoding;

// Lengths 0 to 39 cover each remainder modulo 3, and so each padding form, several times. The byte
// is added after the checks, so the first pass tests the empty string.
TEST(Base64, RoundTripsEveryLengthInBothAlphabets) {
    std::string bytes;
    for (int length = 0; length < 40; ++length) {
        EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes) << length;
        EXPECT_EQ(base64UrlDecode(base64UrlEncode(bytes)), bytes) << length;
        EXPECT_EQ(base64UrlEncode(bytes).find_first_of("+/="), std::string::npos);
        // From 0xf0 the values run up to 0xff and then wrap: at length 16 the sum is 0x100, which
        // the cast turns into a zero byte, so embedded zeros are covered too.
        bytes.push_back(static_cast<char>(0xf0 + length));
    }
}

TEST(Base64, RefusesWhatIsNotBase64) {
    // These fail for a length that is not a multiple of four, misplaced or excessive padding, or a
    // character outside the alphabet, line breaks included.
    for (const char* text : {"abc", "ab=c", "a===", "ab!d", "====", "ab\ncd"}) {
        EXPECT_FALSE(base64Decode(text)) << text;
    }
    // "ab==" is refused because this call does not ask for padding; Base64Padding::Allowed, used
    // further down, accepts it.
    for (const char* text : {"a", "ab+c", "ab/c", "ab==", "a b"}) {
        EXPECT_FALSE(base64UrlDecode(text)) << text;
    }
    EXPECT_EQ(base64Decode("ZGVmYXVsdGtleTo="), "defaultkey:");
}

TEST(Encoding, Base64MatchesKnownValues) {
    // The last case needs its explicit length to keep the zero byte. Its 24 bits split into 63,
    // 63, 56 and 0, which give "//4A" and so reach the end of the alphabet.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(base64Encode(bytes), text) << text;
}

TEST(Encoding, Base64UrlDecodesWithOrWithoutPaddingAndRefusesOtherAlphabets) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"Zm9vYg", "foob"},
        {"Zm9vYg==", "foob"},
        {"Zm9vYmFy", "foobar"},
        {"__4A", std::string("\xff\xfe\x00", 3)},
        {"", ""},
        {"//4A", std::nullopt},  // standard alphabet, not the URL one
        {"Zm9v!", std::nullopt},
        {"Z", std::nullopt},  // no whole byte
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(base64UrlDecode(text, Base64Padding::Allowed), bytes) << text;
}

TEST(Encoding, PercentEncodingKeepsOnlyUnreservedCharacters) {
    // Encoding works on bytes, so a two-byte UTF-8 character becomes two escapes, with upper-case
    // hex digits. The percent sign is escaped itself, or decoding would be ambiguous.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abcXYZ019-._~", "abcXYZ019-._~"}, {"a b", "a%20b"}, {"a&b=c?d/e", "a%26b%3Dc%3Fd%2Fe"},
        {"\xc3\xa9", "%C3%A9"},           {"+%", "%2B%25"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(percentEncode(text), encoded) << text;
}

TEST(Encoding, PercentDecodingReadsEscapesAndRefusesBrokenOnes) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"a%20b", "a b"}, {"%C3%a9", "\xc3\xa9"}, {"a+b", "a+b"}, {"%", std::nullopt}, {"%4", std::nullopt},
        {"%zz", std::nullopt},
    };
    // The second argument says whether a plus sign stands for a space. Hex digits are read in
    // either case, as in %C3%a9.
    for (const auto& [text, decoded] : cases) EXPECT_EQ(percentDecode(text, false), decoded) << text;
    EXPECT_EQ(percentDecode("a+b", true), "a b");
}

}  // namespace
