#pragma once
// A local backend running in this process on a free loopback port, with a database in a fresh
// temp folder, for the duration of one test.

#include "server/app/Server.h"
#include "server/module/ServerContext.h"
#include "server/testing/ProtocolClient.h"
#include "server/testing/ScratchFolder.h"
#include "server/testing/ScratchStore.h"
#include "server/testing/ServerProcess.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

namespace server::test {

using testing::ProtocolClient;

class TempDirectory : public testing::ScratchFolder {
public:
    TempDirectory() : ScratchFolder("zembrik-server-test") {}
};

class ServerHarness {
public:
    static constexpr const char* kTokenSecret = "harness-secret-0123456789abcdef";
    static constexpr const char* kServerKey = "harness-key";

    explicit ServerHarness(const std::function<void(ServerOptions&)>& adjust = {});
    // For tests of sign-in: the server serves its stand-ins.
    static void withStandIns(ServerOptions& options) { options.standIns = true; }
    ~ServerHarness();
    ServerHarness(const ServerHarness&) = delete;
    ServerHarness& operator=(const ServerHarness&) = delete;

    [[nodiscard]] std::uint16_t port() const { return port_; }
    [[nodiscard]] ProtocolClient::Options clientOptions() const;
    [[nodiscard]] std::unique_ptr<ProtocolClient> client() const;
    // A client signed in with a new device (and its socket open when asked).
    [[nodiscard]] std::unique_ptr<ProtocolClient> signedIn(bool withSocket = false);
    [[nodiscard]] static std::string newDeviceId();

    // Runs `task` on the server's loop thread and hands back its result.
    template <typename Task>
    auto onLoop(Task task) -> decltype(task(std::declval<ServerContext&>())) {
        using Result = decltype(task(std::declval<ServerContext&>()));
        auto done = std::make_shared<std::promise<Result>>();
        auto future = done->get_future();
        server_->post([done, task = std::move(task)](ServerContext& context) mutable {
            try {
                if constexpr (std::is_void_v<Result>) {
                    task(context);
                    done->set_value();
                } else {
                    done->set_value(task(context));
                }
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        });
        if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            throw std::runtime_error("the server's loop did not run the task");
        }
        return future.get();
    }

    // Stops the server and waits for its thread.
    void stop();
    // Everything the server logged; stops it first.
    [[nodiscard]] std::string log();
    [[nodiscard]] const std::filesystem::path& database() const { return database_; }

private:
    TempDirectory folder_;
    testing::ScratchStore store_{folder_.path(), "server.db"};
    std::filesystem::path database_;
    std::ostringstream log_;
    std::unique_ptr<Server> server_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    bool stopped_ = false;
};

}  // namespace server::test
