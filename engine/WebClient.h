#pragma once
// HTTP GET for routines:  auto response = co_await engine.web().get(url);

#include "AsyncResult.h"

#include <string>

namespace engine {

struct WebResponse {
    bool isNetworkError = false;  // no answer: the host could not be reached, the connection broke...
    bool isHttpError = false;     // an answer with a status of 400 or more
    int responseCode = 0;
    std::string text;             // the body as it came (also the bytes of an image)
    std::string error;            // what went wrong, for the log
};

class WebClient {
public:
    virtual ~WebClient() = default;
    // Never raises: every failure is told through the response's flags.
    virtual AsyncResult<WebResponse> get(const std::string& url) = 0;
};

}  // namespace engine
