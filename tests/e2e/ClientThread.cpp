/*
 * Feeds one worker thread from a queue guarded by a mutex: post() adds work, loop() runs it in
 * order, and the destructor asks for the stop and joins.
 */
#include "ClientThread.h"

namespace e2e {

ClientThread::ClientThread(std::filesystem::path dataFolder, app::SceneContext context)
    : thread_([this, dataFolder = std::move(dataFolder), context = std::move(context)]() mutable {
          loop(std::move(dataFolder), std::move(context));
      }) {}

ClientThread::~ClientThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ClientThread::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    changed_.notify_all();
}

void ClientThread::loop(std::filesystem::path dataFolder, app::SceneContext context) {
    // Made and destroyed here: the app's services belong to this thread.
    app_ = std::make_unique<MenuApp>(dataFolder, context);
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            // An empty queue here means stopping_ is set; work posted before the stop still runs
            // first.
            if (work_.empty()) break;
            next = std::move(work_.front());
            work_.pop_front();
        }
        // Run with the mutex released, so post() is not held up by long work.
        next();
    }
    app_.reset();
}

}  // namespace e2e
