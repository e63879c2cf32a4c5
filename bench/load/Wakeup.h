#pragma once
// Coroutines of one thread wait here until what they look for has come or a deadline passed;
// whoever changes what they look at calls notify(). notify() asks each waiter's question itself
// and resumes only those whose answer is yes, which ask again as they resume (another may have
// been served first): a frame that a player does not wait for costs no resumption of its
// coroutines. A question that takes what it found must say yes again when asked again.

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
        if (ready()) co_return true;
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
        Waiter waiter{&timer, [](void* question) { return (*static_cast<Ready*>(question))(); }, &ready};
        for (;;) {
            if (std::chrono::steady_clock::now() >= deadline) co_return false;
            timer.expires_at(deadline);
            waiting_.push_back(&waiter);
            boost::system::error_code ignored;
            co_await timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
            std::erase(waiting_, &waiter);
            waiter.woken = false;
            if (ready()) co_return true;
        }
    }

    void notify() {
        // A question may take what it found, which the later ones then do not see: each is asked
        // in the order they came, and a woken one not again until it has run.
        for (Waiter* waiter : waiting_) {
            if (waiter->woken || !waiter->ask(waiter->question)) continue;
            waiter->woken = true;
            waiter->timer->cancel();
        }
    }

private:
    struct Waiter {
        boost::asio::steady_timer* timer;
        bool (*ask)(void*);
        void* question;
        bool woken = false;
    };
    std::vector<Waiter*> waiting_;
};

}  // namespace bench
