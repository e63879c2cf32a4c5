#include "server/rpc/Registry.h"

#include "server/net/ApiError.h"
#include "protocol/wire/JsonDepth.h"

#include <charconv>
#include <chrono>

namespace server {

namespace {
// What of an id may reach the log.
void appendPrintable(std::string& out, std::string_view id) {
    for (const char c : id.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        out.push_back(plain ? c : '?');
    }
    if (id.size() > 64) out += "...";
}

std::string printable(std::string_view id) {
    std::string out;
    appendPrintable(out, id);
    return out;
}

// 24 characters hold any 64-bit value with its sign (20 at most). `to_chars` writes no terminator,
// so the end pointer it returns marks the length.
void appendNumber(std::string& out, long long value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}
}  // namespace

void RpcRegistry::add(std::string_view id, Handler handler) {
    if (!handlers_.emplace(std::string(id), std::move(handler)).second) {
        throw std::logic_error("RPC added twice: " + std::string(id));
    }
}

bool RpcRegistry::contains(std::string_view id) const { return handlers_.find(std::string(id)) != handlers_.end(); }

RpcResult RpcRegistry::call(const RpcContext& context, std::string_view id, const std::string& payload) const {
    const auto started = std::chrono::steady_clock::now();
    RpcResult result;
    const auto handler = handlers_.find(std::string(id));
    if (handler == handlers_.end()) {
        result = RpcResult::fail(ErrorCode::NotFound, "RPC function not found");
    } else if (!QuorvexUtilities::ServerLink::wire::nestingWithin(payload)) {
        // Refused before any handler parses it into a tree.
        result = RpcResult::fail(ErrorCode::InvalidArgument, "the payload nests deeper than 64 levels");
    } else {
        // `RpcError` is itself a std::exception, so it must be caught first; otherwise its code
        // and message would be lost to "internal error". For other exceptions the text goes to the
        // log only and the caller gets a fixed message.
        try {
            result = handler->second(context, payload);
        } catch (const RpcError& error) {
            result = RpcResult::fail(error.code, error.what());
        } catch (const std::exception& error) {
            log_.line("rpc " + printable(id) + " failed inside: " + error.what());
            result = RpcResult::fail(ErrorCode::Internal, "internal error");
        }
    }
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    // One line per call: written in a kept buffer, without a format call.
    std::string& line = line_;
    // The shared buffer is filled only after the handler has returned, so a handler that makes a
    // call of its own can't spoil this line.
    line.assign("rpc ");
    appendPrintable(line, id);
    line += " user ";
    line += context.userId;
    line += context.via == RpcTransport::Http ? " via http: " : " via socket: ";
    if (result.isOk()) {
        line += "ok";
    } else {
        line += "code ";
        appendNumber(line, result.code);
    }
    line += " in ";
    // Rounds to hundredths of a millisecond: 12345 microseconds give 1235, printed as 12, then
    // '.', then 3 and 5, so "12.35 ms". The two digits are written singly to keep a leading zero,
    // as in "0.05".
    const long long hundredths = (static_cast<long long>(micros) + 5) / 10;
    appendNumber(line, hundredths / 100);
    line += '.';
    line += static_cast<char>('0' + hundredths % 100 / 10);
    line += static_cast<char>('0' + hundredths % 10);
    line += " ms";
    log_.line(line);
    return result;
}

}  // namespace server
