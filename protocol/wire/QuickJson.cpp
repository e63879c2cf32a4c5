/*
 * Parses JSON text in one forward pass by recursive descent, filling the tree in place. document()
 * checks the encoding of the whole text and then hands the root to value(), which picks a reader
 * by the next character; object() and array() call value() again for their contents. The first
 * false travels straight up through all callers, with no error text and no second try.
 */
#include "protocol/wire/QuickJson.h"

#include "protocol/wire/JsonDepth.h"
#include "protocol/wire/Utf8.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace QuorvexUtilities::ServerLink::wire::detail {
namespace {

// Holds only the unread range. Each reader starts at at_ and, on true, leaves it just past what it
// read; after false the position means nothing.
class QuickReader {
public:
    explicit QuickReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool document(JsonValue& root) {
        // Checked once up front, so string() can copy runs of bytes without looking at their
        // encoding.
        if (!isUtf8(std::string_view(at_, static_cast<std::size_t>(end_ - at_)))) return false;
        skipSpace();
        if (!value(root, 0)) return false;
        skipSpace();
        // Anything after the root value, as in "1 2", refuses the text.
        return at_ == end_;
    }

private:
    static constexpr int kMaxDepth = static_cast<int>(kMaxJsonDepth);  // as deep as the full parse is let go
    using Kind = JsonValue::Kind;

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    // Moves on only when the character matches, so it serves for optional characters as well as
    // required ones.
    bool take(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }

    bool value(JsonValue& v, int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
        case '{': return object(v, depth);
        case '[': return array(v, depth);
        case '"':
            v.kind = Kind::String;
            return string(v.text);
        // The flag may be set before the word is checked, since a false result discards the tree.
        // The 'f' case relies on a new JsonValue starting with boolean = false.
        case 't': v.boolean = true; return literal("true", v, Kind::Boolean);
        case 'f': return literal("false", v, Kind::Boolean);
        case 'n': return literal("null", v, Kind::Null);
        // Also the way out for stray characters: number() refuses whatever starts with neither a
        // minus nor a digit.
        default: return number(v);
        }
    }

    bool literal(std::string_view word, JsonValue& v, Kind kind) {
        // The length is compared first so that the view stays inside the text. In "truex" the word
        // matches, and the caller then stops at the x.
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
        at_ += word.size();
        v.kind = kind;
        return true;
    }

    bool object(JsonValue& v, int depth) {
        // The root is depth 0, so kMaxDepth containers may nest and one more is refused, which
        // bounds the recursion. Plain values do not count.
        if (depth == kMaxDepth) return false;
        ++at_;
        v.kind = Kind::Object;
        skipSpace();
        if (take('}')) return true;
        v.members.reserve(4);
        for (;;) {
            skipSpace();
            if (at_ == end_ || *at_ != '"') return false;
            // The reference holds while the value is parsed, because nested values grow their own
            // vectors and this one grows only on the next round.
            auto& member = v.members.emplace_back();
            if (!string(member.key)) return false;
            skipSpace();
            if (!take(':')) return false;
            skipSpace();
            if (!value(member.value, depth + 1)) return false;
            skipSpace();
            // After a comma the loop insists on another key, so {"a":1,} is refused.
            if (take(',')) continue;
            return take('}');
        }
    }

    bool array(JsonValue& v, int depth) {
        if (depth == kMaxDepth) return false;
        ++at_;
        v.kind = Kind::Array;
        skipSpace();
        if (take(']')) return true;
        for (;;) {
            skipSpace();
            // A closing bracket right after a comma lands here and is no value, so [1,] is
            // refused.
            if (!value(v.elements.emplace_back(), depth + 1)) return false;
            skipSpace();
            if (take(',')) continue;
            return take(']');
        }
    }

    // The opening quote is next.
    bool string(std::string& out) {
        ++at_;
        out.clear();
        // Start of the bytes not yet copied. For a\nb the a is appended at the backslash, then the
        // line feed, and run moves on to the b, which is copied at the closing quote.
        const char* run = at_;
        while (at_ != end_) {
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.append(run, at_);
                ++at_;
                return true;
            }
            if (c == '\\') {
                out.append(run, at_);
                if (++at_ == end_) return false;
                switch (*at_) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;  // \u, and escapes that are not JSON
                }
                run = ++at_;
            } else if (c < 0x20) {
                return false;
            } else {
                ++at_;  // the whole document's UTF-8 was checked first
            }
        }
        return false;
    }

    bool digits() {
        if (at_ == end_ || !isDigit(*at_)) return false;
        while (at_ != end_ && isDigit(*at_)) ++at_;
        return true;
    }

    bool number(JsonValue& v) {
        const char* start = at_;
        const bool negative = take('-');
        // In 01 only the 0 is taken; the caller then finds a 1 where a comma, a bracket or the end
        // should be.
        if (take('0')) {
            // a leading zero stands alone
        } else if (!digits()) {
            return false;
        }
        // Digits without the sign: -120 spans four characters and counts three.
        const std::size_t integerDigits = static_cast<std::size_t>(at_ - start) - (negative ? 1 : 0);
        bool fraction = false;
        if (take('.')) {
            if (!digits()) return false;
            fraction = true;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            ++at_;
            if (!take('+')) take('-');
            if (!digits()) return false;
            fraction = true;
        }
        if (fraction) {
            // The double only proves that the number is in range; the text is what gets stored.
            double parsed = 0;
            const auto [end, error] = std::from_chars(start, at_, parsed);
            if (error != std::errc() || end != at_) return false;  // beyond a double: the full parser decides
            v.kind = Kind::Fraction;
            v.text.assign(start, at_);
            return true;
        }
        // Eighteen nines still fit in 64 signed bits, so the conversion below cannot overflow.
        if (integerDigits > 18) return false;
        std::int64_t parsed = 0;
        if (std::from_chars(start, at_, parsed).ec != std::errc()) return false;
        // Like the full parser: a number with a minus is signed, one without is unsigned.
        if (negative) {
            v.kind = Kind::Integer;
            v.integer = parsed;
        } else {
            v.kind = Kind::Unsigned;
            v.unsignedInteger = static_cast<std::uint64_t>(parsed);
        }
        return true;
    }

    const char* at_;
    const char* end_;
};

}  // namespace

bool readQuickly(std::string_view text, JsonValue& out) { return QuickReader(text).document(out); }

}  // namespace QuorvexUtilities::ServerLink::wire::detail
