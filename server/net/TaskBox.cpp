#include "server/net/detail/TaskBox.h"

#include <boost/asio/post.hpp>

#include <exception>

namespace server {

bool TaskBox::push(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (pending_) return false;
    pending_ = true;
    return true;
}

void TaskBox::discard() {
    std::vector<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
        pending_ = false;
    }
}  // the tasks go here, outside the lock: what they hold may push again as it ends

void TaskBox::wake(std::shared_ptr<const void> owner) {
    boost::asio::post(target_, [this, owner = std::move(owner)]() mutable { drain(std::move(owner)); });
}

void TaskBox::drain(std::shared_ptr<const void> owner) {
    {
        const std::lock_guard lock(mutex_);
        running_.swap(tasks_);
    }
    for (auto& task : running_) {
        try {
            task();
        } catch (const std::exception& error) {
            log_.line(failure_ + error.what());
        }
    }
    running_.clear();
    {
        const std::lock_guard lock(mutex_);
        if (tasks_.empty()) {
            pending_ = false;
            return;
        }
    }
    // More came while these ran: they go after what else the context has ready.
    wake(std::move(owner));
}

}  // namespace server
