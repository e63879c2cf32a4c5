// The quick reader takes only what the full parser takes, builds the same values from it, and
// leaves everything it is not sure of to the full parser.

#include "protocol/wire/QuickJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace QuorvexUtilities::ServerLink::wire::detail {
namespace {

// The tree as text: u/i for unsigned and signed integers, f for a fraction as written.
std::string render(const JsonValue& v) {
    // Each kind reads only the member that holds its value, and arrays and objects call render
    // again for what they contain. The u and i marks keep the two integer kinds apart, which plain
    // digits would hide.
    switch (v.kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Boolean: return v.boolean ? "true" : "false";
    case JsonValue::Kind::Integer: return "i" + std::to_string(v.integer);
    case JsonValue::Kind::Unsigned: return "u" + std::to_string(v.unsignedInteger);
    // The number's own spelling is kept, so 1.5E+2 must come back as written and not as 150.
    case JsonValue::Kind::Fraction: return "f" + v.text;
    case JsonValue::Kind::String: return "'" + v.text + "'";
    case JsonValue::Kind::Array: {
        std::string out = "[";
        // The text is longer than its opening bracket once an element has been added, so the comma
        // goes before each element except the first. This works because render does not return an
        // empty string, even for an empty JSON string.
        for (const auto& e : v.elements) out += (out.size() > 1 ? "," : "") + render(e);
        return out + "]";
    }
    case JsonValue::Kind::Object: {
        std::string out = "{";
        // Members are shown in stored order with repeated keys kept, so {"k":1,"k":2} must give
        // {k:u1,k:u2}.
        for (const auto& m : v.members) out += (out.size() > 1 ? "," : "") + m.key + ":" + render(m.value);
        return out + "}";
    }
    }
    return "?";
}

// Drops the value, for tests that only ask whether the reader took the text.
bool quick(const std::string& text) {
    JsonValue value;
    return readQuickly(text, value);
}

TEST(QuickJson, ReadsTheValuesAsTheFullParserDoes) {
    // Zero is unsigned but -0 is signed, hence u0 and i0. The 18-digit integer is taken here,
    // while one of 19 digits is left to the full parser in the next test.
    const struct {
        std::string text, tree;
    } cases[] = {
        {R"({"a":1,"b":-2,"c":0,"d":-0})", "{a:u1,b:i-2,c:u0,d:i0}"},
        {R"( {"x" : [ 1.5E+2 , -0.25, 3e-2 ] } )", "{x:[f1.5E+2,f-0.25,f3e-2]}"},
        {R"({"s":"a\"b\\c\/d\n\t","t":true,"f":false,"n":null})", "{s:'a\"b\\c/d\n\t',t:true,f:false,n:null}"},
        {"{\"name\":\"Ann \xd9\x85 \xe2\x82\xac \xf0\x9f\x82\xa1\"}", "{name:'Ann \xd9\x85 \xe2\x82\xac \xf0\x9f\x82\xa1'}"},
        {R"({"k":1,"k":2})", "{k:u1,k:u2}"},
        {R"([[],{},""])", "[[],{},'']"},
        {"123456789012345678", "u123456789012345678"},
        {"\"plain\"", "'plain'"},
    };
    for (const auto& c : cases) {
        JsonValue value;
        // An assertion rather than an expectation, because after a refusal there is no value worth
        // rendering.
        ASSERT_TRUE(readQuickly(c.text, value)) << c.text;
        EXPECT_TRUE(nlohmann::json::accept(c.text)) << c.text;
        EXPECT_EQ(render(value), c.tree) << c.text;
    }
}

TEST(QuickJson, LeavesMalformedAndUnusualTextToTheFullParser) {
    // False means only that the quick reader declines, not that the text is bad. The byte
    // sequences cover overlong UTF-8, a surrogate, a code point above U+10FFFF, a truncated
    // character and stray bytes. The last entry nests 65 arrays, which is deeper than the quick
    // reader follows.
    const std::string cases[] = {
        // malformed
        "", " ", "{", "}", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "[1,]", "[1 2]", "{a:1}", "'a'", "01", "-", "1.",
        ".5", "1e", "1e+", "+1", "tru", "nul", "True", "\"a", "\"\\x\"", "\"tab\there\"", "{\"a\":1} x", "1 2",
        "\"\xc0\xaf\"", "\"\xe0\x80\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xff\"", "\"\x80\"",
        "\"\xe2\x82\"", "NaN", "Infinity",
        // well-formed, but for the full parser to decide
        "\"\\u0041\"", "1234567890123456789", "1e400", "1e-400", "\xef\xbb\xbf{}", std::string("{}\0", 3),
        std::string(65, '[') + std::string(65, ']'),
    };
    for (const auto& text : cases) EXPECT_FALSE(quick(text)) << text;
}

// The check runs in one direction: whatever the quick reader takes, the full parser must accept.
// Declining good text is allowed, so a false result needs no check.
TEST(QuickJson, NeverTakesWhatTheFullParserRefuses) {
    const std::string body =
        R"({"list_players":[{"name":"Ann \u0645","bet":12.75,"hand":[{"rank":"Ace","value":14}],"seat":-4,)"
        R"("is_bot":false,"id":null}],"lobby_code":845,"x":"q\"\\"})";
    // Every prefix, and every byte replaced by each of a few that often break JSON.
    for (std::size_t length = 0; length <= body.size(); ++length) {
        // The lengths run from the empty string up to and including the whole body.
        const std::string prefix = body.substr(0, length);
        if (quick(prefix)) {
            EXPECT_TRUE(nlohmann::json::accept(prefix)) << prefix;
        }
    }
    for (std::size_t at = 0; at < body.size(); ++at) {
        for (char replacement : {'"', '\\', ',', ':', '{', '}', '[', ']', '0', '-', '.', 'e', ' ', '\x01', '\x80'}) {
            // A fresh copy for each replacement means that at most one byte differs from the body.
            // Where the replacement equals the old byte, the text is simply unchanged.
            std::string mutated = body;
            mutated[at] = replacement;
            if (quick(mutated)) {
                EXPECT_TRUE(nlohmann::json::accept(mutated)) << mutated;
            }
        }
    }
}

}  // namespace
}  // namespace QuorvexUtilities::ServerLink::wire::detail
