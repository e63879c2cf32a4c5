/*
 * Turns each engine callback into a line such as "probe.awake" in a journal owned by the test,
 * while updates are only counted, so that frames do not fill the journal.
 */
#pragma once
// A component that records its life, for engine tests.

#include "engine/Engine.h"

#include <string>
#include <vector>

namespace enginetest {

class Probe : public engine::Component {
public:
    // The journal is borrowed and must outlive the probe, which writes to it even while being
    // destroyed; null turns recording off.
    explicit Probe(std::vector<std::string>* journal, std::string name = "probe") : journal_(journal), name_(std::move(name)) {}
    int updates = 0;
    float lastDelta = 0;
    bool paused = false;

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update(float dt) override {
        ++updates;
        lastDelta = dt;
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onApplicationPause(bool p) override {
        paused = p;
        note(p ? "pause" : "resume");
    }

private:
    void note(const std::string& what) {
        if (journal_) journal_->push_back(name_ + "." + what);
    }
    std::vector<std::string>* journal_;
    std::string name_;
};

}  // namespace enginetest
