/*
 * Passes work from any thread to the I/O thread and aborts what is still running when the client
 * ends. mutex_ guards open_, which gates new posts; ended_ and work_ belong to the I/O thread and
 * need no lock.
 */
#include "platform/net/IoHub.h"

#include "platform/net/Tls.h"

#include <boost/asio/post.hpp>

#include <algorithm>

namespace QuorvexUtilities::ServerLink::Transport {

IoHub::IoHub(Endpoint endpoint, std::string caFile) : endpoint_(std::move(endpoint)) {
    if (!endpoint_.tls) return;
    try {
        tls_ = makeTlsContext(caFile);
    } catch (...) {
        // Kept rather than thrown, so that the client can be built and each use of TLS reports the
        // error instead.
        tlsError_ = std::current_exception();
    }
}

boost::asio::ssl::context& IoHub::tlsContext() {
    if (!tls_) std::rethrow_exception(tlsError_);
    return *tls_;
}

bool IoHub::post(std::function<void()> task) {
    // The lock spans check and post, so every accepted task is queued ahead of the abort that
    // end() posts.
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    boost::asio::post(context_, std::move(task));
    return true;
}

void IoHub::track(const std::shared_ptr<Abortable>& work) {
    // Finished work leaves expired entries behind; dropping them here keeps the list from growing
    // with each request.
    std::erase_if(work_, [](const std::weak_ptr<Abortable>& w) { return w.expired(); });
    work_.push_back(work);
}

void IoHub::end(std::exception_ptr reason) {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    open_ = false;
    boost::asio::post(context_, [this, reason] { abortAll(reason); });
}

void IoHub::abortAll(const std::exception_ptr& reason) {
    ended_ = true;
    // Aborting runs callbacks, so the loop walks a local list that changes to work_ cannot
    // disturb.
    auto work = std::move(work_);
    work_.clear();
    for (const auto& w : work)
        if (auto alive = w.lock()) alive->abort(reason);
}

}  // namespace QuorvexUtilities::ServerLink::Transport
