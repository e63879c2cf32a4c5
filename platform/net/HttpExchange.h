#pragma once
// One HTTP request and its answer on a connection of its own, bounded in time: connecting
// (TCP and TLS) by the endpoint's connect time-out, writing and reading by the request time-out.
// Exactly one of the two callbacks runs, once, on the I/O thread.

#include "platform/net/IoHub.h"

#include <utility>  // before Asio: its awaitable.hpp uses std::exchange unincluded

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace QuorvexUtilities::ServerLink::Transport {

struct HttpCall {
    std::string method;         // "POST", "DELETE"...
    std::string target;         // path and query
    std::string authorization;  // the whole header value; never logged
    std::string body;
};

struct HttpAnswer {
    int status = 0;
    std::string body;
};

class HttpExchange : public Abortable, public std::enable_shared_from_this<HttpExchange> {
public:
    using AnswerHandler = std::function<void(const HttpAnswer&)>;  // may throw: that is the failure
    using FailureHandler = std::function<void(std::exception_ptr)>;

    // I/O thread only.
    static void start(const std::shared_ptr<IoHub>& hub, std::chrono::milliseconds requestTimeout, HttpCall call,
                      AnswerHandler onAnswer, FailureHandler onFailure);

    HttpExchange(std::shared_ptr<IoHub> hub, std::chrono::milliseconds requestTimeout, HttpCall call,
                 AnswerHandler onAnswer, FailureHandler onFailure);

    void abort(std::exception_ptr reason) override;

    // "POST /v2/rpc/x on host:port", for error messages: the path without its query.
    [[nodiscard]] std::string describe() const;

private:
    boost::asio::awaitable<void> run();
    template <typename Stream>
    boost::asio::awaitable<HttpAnswer> exchange(Stream& stream);
    void armDeadline(std::chrono::milliseconds after, const char* phase);
    void finish(const HttpAnswer& answer);
    void fail(std::exception_ptr error);
    boost::beast::tcp_stream& tcp();

    std::shared_ptr<IoHub> hub_;
    std::chrono::milliseconds requestTimeout_;
    HttpCall call_;
    AnswerHandler onAnswer_;
    FailureHandler onFailure_;
    boost::asio::ip::tcp::resolver resolver_;
    std::unique_ptr<boost::beast::tcp_stream> plain_;
    std::unique_ptr<boost::beast::ssl_stream<boost::beast::tcp_stream>> tls_;
    boost::asio::steady_timer deadline_;
    unsigned phase_ = 0;
    bool done_ = false;
};

}  // namespace QuorvexUtilities::ServerLink::Transport
