#pragma once
// The system's cameras as a test plays them: named cameras whose streams record what they are
// asked, hand out a texture the test writes, and fail when told to.

#include "video/CameraSource.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace videotest {

struct FeedLog {
    std::string name;
    int plays = 0;
    int updates = 0;
    std::string failure;  // thrown by the next update when set
    std::shared_ptr<engine::Texture> picture = std::make_shared<engine::Texture>();
};

class FakeFeed : public CameraFeed {
public:
    explicit FakeFeed(std::shared_ptr<FeedLog> log) : log_(std::move(log)) {}
    void Play() override { ++log_->plays; }
    void Stop() override {}
    void update() override {
        ++log_->updates;
        if (!log_->failure.empty()) throw std::runtime_error(log_->failure);
    }
    [[nodiscard]] std::shared_ptr<const engine::Texture> texture() const override { return log_->picture; }

private:
    std::shared_ptr<FeedLog> log_;
};

class FakeCameras : public CameraSource {
public:
    std::vector<std::string> names{"Back camera", "Front camera"};
    std::string openFailure;  // thrown by open when set
    std::vector<std::shared_ptr<FeedLog>> opened;

    [[nodiscard]] std::vector<std::string> devices() override { return names; }
    [[nodiscard]] std::unique_ptr<CameraFeed> open(const std::string& name) override {
        if (!openFailure.empty()) throw std::runtime_error(openFailure);
        opened.push_back(std::make_shared<FeedLog>());
        opened.back()->name = name;
        return std::make_unique<FakeFeed>(opened.back());
    }
};

}  // namespace videotest
