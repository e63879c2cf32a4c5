/*
 * Follows a log message from the write to the callbacks: its type and trace, its way across
 * threads, and the removal of secrets. On the writing thread a plain Log delivers at once, while
 * an engine's log holds messages from another thread until runFrame. Secrets given to redact are
 * replaced in message, trace and excerpt alike. The last tests use the Redactor alone, first on
 * chosen cases, then on generated texts against a slow search that is easy to check by eye.
 */
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>

namespace {

struct Record {
    std::string message, trace;
    engine::LogType type;
};

TEST(Log, MessagesReachCallbacksWithTheirTypeAndTrace) {
    engine::Log log;
    std::vector<Record> got;
    log.messageReceived.subscribe(&got, [&](const std::string& m, const std::string& t, engine::LogType ty) {
        got.push_back({m, t, ty});
    });
    log.info("i");
    log.warning("w");
    log.error("e");
    log.exception("x", "at somewhere");
    // Asserted, not just expected: the lines below index up to got[3].
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].type, engine::LogType::Log);
    EXPECT_EQ(got[1].type, engine::LogType::Warning);
    EXPECT_EQ(got[2].type, engine::LogType::Error);
    EXPECT_EQ(got[3].type, engine::LogType::Exception);
    EXPECT_EQ(got[3].trace, "at somewhere");
    EXPECT_EQ(engine::logTypeName(got[3].type), "Exception");
}

TEST(Log, MessagesFromAnotherThreadArriveOnTheMainThreadAtTheNextFrameInOrder) {
    engine::headless::TestEngine t;
    auto& e = t.engine();
    std::vector<std::string> got;
    std::vector<std::thread::id> threads;
    e.log().messageReceived.subscribe(&got, [&](const std::string& m, const std::string&, engine::LogType) {
        got.push_back(m);
        threads.push_back(std::this_thread::get_id());
    });
    // The join makes sure all three messages were written before the list is checked. An empty
    // list then shows that no callback ran on the worker, and a single frame must deliver all
    // three.
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) e.log().info("m" + std::to_string(i));
    });
    worker.join();
    EXPECT_TRUE(got.empty());
    e.runFrame(0.1f);
    EXPECT_EQ(got, (std::vector<std::string>{"m0", "m1", "m2"}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(Log, RedactedSecretsNeverReachAMessage) {
    engine::Log log;
    log.redact("s3cr3t-key");
    std::vector<std::string> got;
    log.messageReceived.subscribe(&got, [&](const std::string& m, const std::string& t, engine::LogType) {
        got.push_back(m + "|" + t);
    });
    // The secret stands twice in the message and once in the trace, so replacing the first hit
    // alone would fail.
    log.write(engine::LogType::Error, "auth failed for s3cr3t-key and s3cr3t-key", "trace s3cr3t-key");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "auth failed for *** and ***|trace ***");
}

TEST(Log, AnExcerptIsRedactedThenCutAtACharacterWithItsFullLength) {
    engine::Log log;
    log.redact("s3cr3t-key");
    const std::string arabic = "\u0639";  // two bytes in UTF-8
    // Limits and lengths are in bytes, and the length reported is that of the text before
    // redaction. "abcde s3cr3t-key and more" is 25 bytes; redacted and cut at 9 it reads "abcde
    // ***", so no part of the secret shows. The Arabic letter would fill bytes 8 and 9, so a limit
    // of 8 cuts after 7. Text that fits once redacted gets no ellipsis.
    const struct {
        const char* what;
        std::string text;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"shorter than the limit", "abc", 8, "abc"},
        {"exactly the limit", "abcdefgh", 8, "abcdefgh"},
        {"one byte over", "abcdefghi", 8, "abcdefgh\u2026 9 bytes"},
        {"a secret across the cut goes whole", "abcde s3cr3t-key and more", 9, "abcde ***\u2026 25 bytes"},
        {"redaction brings it under the limit", "s3cr3t-key!", 8, "***!"},
        {"a character is not split", "abcdefg" + arabic + "xyz", 8, "abcdefg\u2026 12 bytes"},
        {"empty", "", 8, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(log.excerpt(c.text, c.limit), c.expected) << c.what;
}

struct RedactCase {
    const char* what;
    std::vector<std::string> secrets;
    std::string text;
    std::string expected;
};

TEST(Redactor, ReplacesEverySecretWhereverItStands) {
    // Each match gives its own "***", so two secrets back to back give six stars. Where "abcd" and
    // "abcd1234" both start, the longer is taken, or "1234" would be left readable. The two-letter
    // "ab" is ignored, since it would blot out ordinary words.
    const std::vector<RedactCase> cases = {
        {"none registered", {}, "token abcd1234", "token abcd1234"},
        {"at both ends", {"abcd1234"}, "abcd1234 and abcd1234", "*** and ***"},
        {"back to back", {"abcd1234"}, "abcd1234abcd1234", "******"},
        {"one inside another: the longer wins", {"abcd", "abcd1234"}, "x abcd1234 abcd", "x *** ***"},
        {"many secrets, one pass", {"push-id-0001", "social-77", "eyJtoken"}, "push-id-0001/social-77/eyJtoken!",
         "***/***/***!"},
        {"a prefix of a secret is no secret", {"abcd1234"}, "abcd123", "abcd123"},
        {"registered twice, kept once", {"abcd1234", "abcd1234"}, "-abcd1234-", "-***-"},
        {"too short to be a secret", {"ab"}, "a cab and a lab", "a cab and a lab"},
        {"lengths far apart, each found", {"abcd", "0123456789abcdef", "wxyz12"},
         "0123456789abcdef-abcd-wxyz12-0123456789abc", "***-***-***-0123456789abc"},
        {"at the very end, past the last jump", {"key-42"}, "a long line that ends in key-42", "a long line that ends in ***"},
        {"a near miss just before", {"token99"}, "token9token99", "token9***"},
    };
    for (const auto& c : cases) {
        // A new redactor for each case, so that no secret carries over to the next.
        engine::Redactor redactor;
        for (const auto& secret : c.secrets) redactor.add(secret);
        EXPECT_EQ(redactor.scrub(c.text), c.expected) << c.what;
    }
}

// The jumping pass against the plain one: at each position the longest secret that starts there.
TEST(Redactor, FindsWhatACharacterByCharacterSearchFinds) {
    // Two letters only, with secrets that overlap and differ in length, so that near misses are
    // common and a jump one step too far would skip a match.
    const std::vector<std::string> secrets = {"abab", "babba", "aabbaab", "bbbb"};
    engine::Redactor redactor;
    for (const auto& s : secrets) redactor.add(s);
    // The reference goes left to right and never looks back into a match. In "ababba" it takes
    // "abab" at 0 and leaves "ba", giving "***ba", although "babba" starts at 1.
    const auto plain = [&](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t longest = 0;
            // Near the end compare sees a shorter piece, which cannot equal the secret, so nothing
            // is read past the text.
            for (const auto& s : secrets)
                if (text.compare(i, s.size(), s) == 0) longest = std::max(longest, s.size());
            if (longest > 0) {
                out += "***";
                i += longest;
            } else {
                out += text[i++];
            }
        }
        return out;
    };
    // A fixed seed gives the same texts on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits by definition.
    std::uint32_t seed = 7;
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 39, 75 rounds of each, so the empty text and texts shorter than
        // any secret are tried too.
        std::string text(static_cast<std::size_t>(round % 40), 'a');
        for (auto& c : text) {
            seed = seed * 1664525u + 1013904223u;
            // Taken from the upper bits, because the low bits of such a generator repeat quickly.
            // About two letters in three are b.
            c = (seed >> 16) % 3 == 0 ? 'b' : ((seed >> 20) % 2 ? 'a' : 'b');
        }
        ASSERT_EQ(redactor.scrub(text), plain(text)) << text;
    }
}

}  // namespace
