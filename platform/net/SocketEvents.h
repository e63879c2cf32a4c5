#pragma once
// The realtime socket's events, shared by the socket object (which adds and removes) and the
// I/O thread (which raises).

#include "server_link/BackendClient.h"
#include "platform/net/HandlerList.h"

namespace QuorvexUtilities::ServerLink::Transport {

struct SocketEvents {
    HandlerList<const Notification&> notification;
    HandlerList<> connected;
    HandlerList<> closed;

    void clear() {
        notification.clear();
        connected.clear();
        closed.clear();
    }
};

}  // namespace QuorvexUtilities::ServerLink::Transport
