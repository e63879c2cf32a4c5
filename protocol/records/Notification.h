#pragma once
// A notification as the socket delivers it to a client.

#include <string>

namespace QuorvexUtilities::ServerLink {

struct Notification {
    std::string id;
    std::string subject;
    std::string content;  // JSON text
    int code = 0;
    std::string senderId;
    std::string createTime;
    bool persistent = false;
};

}  // namespace QuorvexUtilities::ServerLink
