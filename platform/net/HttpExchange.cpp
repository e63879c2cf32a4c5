/*
 * Carries one HTTP request from name lookup to parsed answer as a coroutine on the I/O thread.
 * start() registers the exchange with the hub and spawns run(), which connects, does the TLS
 * handshake if needed, then writes and reads. Three parties can end it: run() itself, the deadline
 * timer and the hub's abort. All of them go through finish() or fail(), where done_ lets the first
 * one win and turns the others into no-ops. No lock guards this state, because everything here
 * runs on that one thread.
 */
#include "platform/net/HttpExchange.h"

#include "server_link/BackendClient.h"
#include "platform/net/Connect.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace QuorvexUtilities::ServerLink::Transport {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {
// Far above any answer of this protocol; a bigger one is a broken answer.
constexpr std::uint64_t kAnswerLimit = 8u * 1024 * 1024;
}  // namespace

void HttpExchange::start(const std::shared_ptr<IoHub>& hub, std::chrono::milliseconds requestTimeout, HttpCall call,
                         AnswerHandler onAnswer, FailureHandler onFailure) {
    auto self = std::make_shared<HttpExchange>(hub, requestTimeout, std::move(call), std::move(onAnswer),
                                               std::move(onFailure));
    // A task queued before the hub's end can run after its abort pass. Tracking it then would be
    // too late, so it fails here.
    if (hub->ended()) {
        self->fail(std::make_exception_ptr(NetworkError("the backend client was closed")));
        return;
    }
    // The hub holds only a weak reference; the coroutine's copy of self keeps the exchange alive
    // until run() returns.
    hub->track(self);
    asio::co_spawn(hub->context(), [self]() -> asio::awaitable<void> { co_await self->run(); }, asio::detached);
}

HttpExchange::HttpExchange(std::shared_ptr<IoHub> hub, std::chrono::milliseconds requestTimeout, HttpCall call,
                           AnswerHandler onAnswer, FailureHandler onFailure)
    : hub_(std::move(hub)),
      requestTimeout_(requestTimeout),
      call_(std::move(call)),
      onAnswer_(std::move(onAnswer)),
      onFailure_(std::move(onFailure)),
      resolver_(hub_->context()),
      deadline_(hub_->context()) {}

std::string HttpExchange::describe() const {
    return call_.method + " " + call_.target.substr(0, call_.target.find('?')) + " on " + hub_->endpoint().describe();
}

// Gives the TCP stream, under the TLS layer if there is one. One of the two streams must already
// exist.
beast::tcp_stream& HttpExchange::tcp() { return tls_ ? beast::get_lowest_layer(*tls_) : *plain_; }

void HttpExchange::armDeadline(std::chrono::milliseconds after, const char* phase) {
    // Setting a new expiry cancels the old wait, but a handler already queued still arrives
    // without an error. The number exposes it: if "connecting" was armed as 1 and the request as
    // 2, a late handler holding 1 does nothing.
    const unsigned armed = ++phase_;
    deadline_.expires_after(after);
    deadline_.async_wait([self = shared_from_this(), armed, phase](boost::system::error_code ec) {
        if (ec || armed != self->phase_) return;
        self->abort(std::make_exception_ptr(NetworkError(self->describe() + ": " + phase + " timed out")));
    });
}

asio::awaitable<void> HttpExchange::run() {
    if (done_) co_return;  // aborted before it began
    try {
        const Endpoint& endpoint = hub_->endpoint();
        // tlsContext() throws if TLS could not be set up; the handlers below turn that into this
        // call's failure.
        if (endpoint.tls)
            tls_ = std::make_unique<beast::ssl_stream<beast::tcp_stream>>(hub_->context(), hub_->tlsContext());
        else
            plain_ = std::make_unique<beast::tcp_stream>(hub_->context());
        // One deadline covers lookup, TCP connect and TLS handshake together; the request then
        // gets a fresh one.
        armDeadline(std::chrono::duration_cast<std::chrono::milliseconds>(endpoint.connectTimeout), "connecting");
        co_await connectTcp(resolver_, tcp(), endpoint);
        // The timer or the hub may have ended the exchange while this coroutine was suspended.
        // Going on would use a closed socket and arm the deadline again.
        if (done_) co_return;
        if (tls_) co_await handshakeTls(*tls_, endpoint);
        if (done_) co_return;
        armDeadline(requestTimeout_, "the request");
        // Two statements, not one conditional: GCC 12 destroys a co_await result in ?: twice.
        HttpAnswer answer;
        if (tls_)
            answer = co_await exchange(*tls_);
        else
            answer = co_await exchange(*plain_);
        finish(answer);
    } catch (const boost::system::system_error& e) {
        // Bare system errors gain the name of the call here. Other exceptions, such as the
        // NetworkErrors thrown by exchange(), already have their message and pass through
        // unchanged. After an abort, the error from the closed socket also lands here, and fail()
        // ignores it.
        fail(std::make_exception_ptr(NetworkError(describe() + " failed: " + e.code().message())));
    } catch (const std::exception&) {
        fail(std::current_exception());
    }
}

template <typename Stream>
asio::awaitable<HttpAnswer> HttpExchange::exchange(Stream& stream) {
    const Endpoint& endpoint = hub_->endpoint();
    // 11 is Beast's notation for HTTP/1.1.
    http::request<http::string_body> request{http::string_to_verb(call_.method), call_.target, 11};
    request.set(http::field::host, endpoint.hostHeader());
    request.set(http::field::user_agent, "zembrik");
    request.set(http::field::accept, "application/json");
    if (!call_.authorization.empty()) request.set(http::field::authorization, call_.authorization);
    if (!call_.body.empty()) request.set(http::field::content_type, "application/json");
    request.body() = call_.body;
    // The connection serves this one request, so the server is told to close it.
    request.keep_alive(false);
    // Sets Content-Length from the body, so it must come after the body is assigned.
    request.prepare_payload();

    boost::system::error_code ec;
    co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) throw NetworkError(describe() + ": sending the request failed: " + ec.message());

    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // An answer body above the limit makes the read fail instead of filling memory.
    parser.body_limit(kAnswerLimit);
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) throw NetworkError(describe() + ": reading the answer failed: " + ec.message());
    auto response = parser.release();
    co_return HttpAnswer{static_cast<int>(response.result_int()), std::move(response.body())};
}

void HttpExchange::finish(const HttpAnswer& answer) {
    if (done_) return;
    // Set before the callback, so that nothing the callback triggers can report a second outcome.
    done_ = true;
    deadline_.cancel();
    boost::system::error_code ignored;
    tcp().socket().close(ignored);
    try {
        onAnswer_(answer);
    } catch (...) {
        // fail() would return at once because done_ is already set, so the failure callback is
        // called directly.
        onFailure_(std::current_exception());
    }
}

void HttpExchange::fail(std::exception_ptr error) {
    if (done_) return;
    done_ = true;
    deadline_.cancel();
    resolver_.cancel();
    // The exchange can fail before any stream was made, for example when the hub has already
    // ended.
    if (plain_ || tls_) {
        boost::system::error_code ignored;
        tcp().socket().close(ignored);
    }
    onFailure_(std::move(error));
}

void HttpExchange::abort(std::exception_ptr reason) { fail(std::move(reason)); }

}  // namespace QuorvexUtilities::ServerLink::Transport
