#pragma once
// Coroutines of one thread wait here until what they look for has come or a deadline passed;
// whoever changes what they look at calls notify().

#include <utility>  // before Asio: its awaitable.hpp uses std::exchange unincluded

#include <boost/asio/awaitable.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

class Wakeup {
public:
    // True once ready() holds; false when the deadline came first.
    template <typename Ready>
    boost::asio::awaitable<bool> until(Ready ready, std::chrono::steady_clock::time_point deadline) {
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
        while (!ready()) {
            if (std::chrono::steady_clock::now() >= deadline) co_return false;
            timer.expires_at(deadline);
            waiting_.push_back(&timer);
            boost::system::error_code ignored;
            co_await timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
            std::erase(waiting_, &timer);
        }
        co_return true;
    }

    void notify() {
        for (auto* timer : waiting_) timer->cancel();
    }

private:
    std::vector<boost::asio::steady_timer*> waiting_;
};

}  // namespace bench
