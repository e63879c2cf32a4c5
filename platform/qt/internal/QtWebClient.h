#pragma once
// HTTP GET through Qt's network access. Requests run on the Qt event loop of the main thread,
// so the loop must be turning (the window does it; a test calls Application::processEvents).

#include "engine/WebClient.h"

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace platform::qt {

class QtWebClient final : public engine::WebClient {
public:
    // `wake` is called when an answer arrives, so a waiting main loop runs the next frame.
    // `timeout` bounds the whole answer, from the request to its last byte.
    QtWebClient(std::function<void()> wake, std::chrono::milliseconds timeout);
    ~QtWebClient() override;

    engine::AsyncResult<engine::WebResponse> get(const std::string& url) override;

private:
    std::function<void()> wake_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace platform::qt
