#include "ClientReader.h"

#include "engine/headless/TestEngine.h"
#include "server_link/BackendClient.h"
#include "server_link/ExecutionQueue.h"
#include "server_link/NetworkManager.h"

#include <chrono>
#include <stdexcept>

namespace bench {

using namespace QuorvexUtilities::ServerLink;

ReadFigures readThroughClient(int port, std::size_t count) {
    engine::headless::TestEngine t;
    auto& engine = t.engine();
    BackendClientConfig config;
    config.port = port;
    config.wake = [&engine] { engine.wake(); };
    ExecutionQueue queue;
    ExecutionQueue::Batch batch;

    auto client = makeBackendClient(config);
    auto socket = client->createSocket();
    socket->addNotificationBatchHandler(&queue, [&](std::span<const Notification> arrived) {
        if (queue.push(arrived)) engine.wake();
    });
    auto connected = socket->connect(Session{"token", "", "bench", "bench", false}, true, std::chrono::seconds(10));
    const auto connectDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!connected.isDone() && std::chrono::steady_clock::now() < connectDeadline)
        engine.waitForWork(std::chrono::milliseconds(50));
    connected.get();

    ReadFigures figures;
    const auto start = std::chrono::steady_clock::now();
    socket->rpc("go", "{}");
    const auto deadline = start + std::chrono::seconds(120);
    while (figures.frames < count) {
        if (queue.take(batch, NetworkManager::entriesPerFrame)) {
            figures.frames += batch.count;
            for (std::size_t i = 0; i < batch.count; ++i) figures.bytes += batch.entries[i].content.size();
        } else if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the client's frames did not all arrive");
        } else {
            engine.waitForWork(std::chrono::milliseconds(50));
        }
    }
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    socket->close();
    return figures;
}

}  // namespace bench
