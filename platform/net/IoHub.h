#pragma once
// What every request and socket of one client shares: the I/O thread's io_context, where the
// backend is, the TLS settings, and the work in flight that the client's end must abort.
// The client owns the thread (IoThread); sockets may outlive the client and then find the hub
// ended.

#include "platform/net/Endpoint.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace QuorvexUtilities::ServerLink::Transport {

class Abortable {
public:
    virtual ~Abortable() = default;
    // Ends the work at once; its pending results fail with `reason`. I/O thread only.
    virtual void abort(std::exception_ptr reason) = 0;
};

class IoHub {
public:
    IoHub(Endpoint endpoint, std::string caFile);

    boost::asio::io_context& context() { return context_; }
    [[nodiscard]] const Endpoint& endpoint() const { return endpoint_; }
    // The TLS context, or NetworkError when TLS could not be set up. Only for a TLS endpoint.
    boost::asio::ssl::context& tlsContext();

    // Runs `task` on the I/O thread; false, and the task dropped, once the hub has ended.
    bool post(std::function<void()> task);

    // I/O thread only. Work that starts after the end (it was queued before) aborts itself.
    [[nodiscard]] bool ended() const { return ended_; }
    void track(const std::shared_ptr<Abortable>& work);

    // From the client's end, on any thread: no more posts; on the I/O thread every tracked work
    // is aborted with `reason`, after the tasks already queued.
    void end(std::exception_ptr reason);

private:
    void abortAll(const std::exception_ptr& reason);

    boost::asio::io_context context_{1};  // run by the I/O thread alone; posts from others are fine
    Endpoint endpoint_;
    std::shared_ptr<boost::asio::ssl::context> tls_;
    std::exception_ptr tlsError_;

    std::mutex mutex_;
    bool open_ = true;

    bool ended_ = false;                          // I/O thread
    std::vector<std::weak_ptr<Abortable>> work_;  // I/O thread
};

}  // namespace QuorvexUtilities::ServerLink::Transport
