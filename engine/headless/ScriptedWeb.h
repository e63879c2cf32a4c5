#pragma once
// A web client for tests: answers the URLs it was given, and fails at the network level for
// the rest. Answers can be held back to show what happens while a request is under way.

#include "engine/WebClient.h"

#include <map>
#include <string>
#include <vector>

namespace engine::headless {

class ScriptedWeb final : public WebClient {
public:
    void answer(const std::string& url, int status, std::string body) {
        WebResponse r;
        r.responseCode = status;
        r.isHttpError = status >= 400;
        r.text = std::move(body);
        answers_[url] = std::move(r);
    }
    void failNetwork(const std::string& url) {
        WebResponse r;
        r.isNetworkError = true;
        r.error = "Cannot connect to destination host";
        answers_[url] = std::move(r);
    }
    // While held, requests stay under way until release().
    void hold() { held_ = true; }
    void release() {
        held_ = false;
        for (auto& [url, result] : pending_) result.complete(responseFor(url));
        pending_.clear();
    }

    AsyncResult<WebResponse> get(const std::string& url) override {
        requested.push_back(url);
        AsyncResult<WebResponse> result;
        if (held_) pending_.emplace_back(url, result);
        else result.complete(responseFor(url));
        return result;
    }

    std::vector<std::string> requested;

private:
    WebResponse responseFor(const std::string& url) const {
        if (auto it = answers_.find(url); it != answers_.end()) return it->second;
        WebResponse r;
        r.isNetworkError = true;
        r.error = "Cannot resolve destination host";
        return r;
    }
    std::map<std::string, WebResponse> answers_;
    std::vector<std::pair<std::string, AsyncResult<WebResponse>>> pending_;
    bool held_ = false;
};

}  // namespace engine::headless
