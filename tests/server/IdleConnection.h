#pragma once
// A TCP connection to a server on 127.0.0.1 that never sends: it only holds a descriptor and a
// place under the connection caps there.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server::test {

class IdleConnection {
public:
    explicit IdleConnection(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // An IPv4 address as the kernel reads it: the port, then the address, in network order.
        sockaddr address{};
        address.sa_family = AF_INET;
        const unsigned char bytes[] = {static_cast<unsigned char>(port >> 8), static_cast<unsigned char>(port & 0xff),
                                       127, 0, 0, 1};
        std::memcpy(address.sa_data, bytes, sizeof bytes);
        if (fd_ < 0 || ::connect(fd_, &address, sizeof address) != 0) {
            if (fd_ >= 0) ::close(fd_);
            throw std::runtime_error("cannot connect to 127.0.0.1");
        }
    }
    ~IdleConnection() { ::close(fd_); }
    IdleConnection(const IdleConnection&) = delete;
    IdleConnection& operator=(const IdleConnection&) = delete;

    // Whether the server closed it, waiting at most `wait` for that.
    bool closedByServer(std::chrono::milliseconds wait) const {
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return false;
        char byte = 0;
        return ::recv(fd_, &byte, 1, MSG_DONTWAIT) <= 0;
    }

private:
    int fd_;
};

}  // namespace server::test
