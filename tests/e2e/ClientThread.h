#pragma once
// One player's whole app on a thread of its own. The engine's services are per thread, so two
// players run side by side in one process, each with its own data folder. The test hands each
// a piece of work and waits for it; between two pieces the app runs no frames.

#include "MenuApp.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace e2e {

class ClientThread {
public:
    ClientThread(std::filesystem::path dataFolder, app::SceneContext context);
    ~ClientThread();
    ClientThread(const ClientThread&) = delete;
    ClientThread& operator=(const ClientThread&) = delete;

    // Runs `work` with the app on its thread and waits for it; what it throws is thrown here.
    template <typename F>
    auto run(F work) -> decltype(work(std::declval<MenuApp&>())) {
        using R = decltype(work(std::declval<MenuApp&>()));
        std::packaged_task<R()> task([this, work = std::move(work)]() mutable { return work(*app_); });
        auto result = task.get_future();
        post([&task] { task(); });
        return result.get();
    }

private:
    void post(std::function<void()> work);
    void loop(std::filesystem::path dataFolder, app::SceneContext context);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::unique_ptr<MenuApp> app_;
    std::thread thread_;
};

}  // namespace e2e
