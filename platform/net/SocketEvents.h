#pragma once
// The realtime socket's events, shared by the socket object (which adds and removes) and the
// I/O thread (which raises).

#include "server_link/BackendClient.h"
#include "platform/net/HandlerList.h"

#include <span>

namespace QuorvexUtilities::ServerLink::Transport {

struct SocketEvents {
    HandlerList<std::span<const Notification>> notifications;  // in arrival order, a batch at a time
    HandlerList<> connected;
    HandlerList<> closed;

    void clear() {
        notifications.clear();
        connected.clear();
        closed.clear();
    }
};

}  // namespace QuorvexUtilities::ServerLink::Transport
