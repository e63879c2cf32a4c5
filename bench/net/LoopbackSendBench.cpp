// What the kernel charges for one small TCP write on loopback: the floor under the network
// threads' CPU a move. On loopback the sender's sendmsg also runs the receiving side's TCP path
// (in its softirq), so the figure holds both ends but the reader's own recvmsg. Sizes are those
// of the backend's frames: a move's answer (~70 bytes), one notice (~350), a burst of a few (~1,400).
// `connections` cycles the writes over that many sockets, as a thread with many players does.

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// A connected pair over 127.0.0.1, small writes leaving at once as the backend's do.
struct Pair {
    int writer = -1;
    int reader = -1;
    Pair() {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error(std::string("loopback listener: ") + std::strerror(errno));
        }
        writer = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(writer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error(std::string("loopback connect: ") + std::strerror(errno));
        }
        reader = accept(listener, nullptr, nullptr);
        close(listener);
        const int on = 1;
        setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~Pair() {
        close(writer);
        close(reader);
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;
};

void send(int socket, const std::string& bytes) {
    iovec piece{const_cast<char*>(bytes.data()), bytes.size()};
    msghdr message{};
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    if (sendmsg(socket, &message, MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("short loopback send");
    }
}

void drain(int socket, std::vector<char>& scratch, std::size_t bytes) {
    while (bytes > 0) {
        const ssize_t got = recv(socket, scratch.data(), std::min(scratch.size(), bytes), 0);
        if (got <= 0) throw std::runtime_error("loopback read failed");
        bytes -= static_cast<std::size_t>(got);
    }
}

// sendmsg alone; what was sent is read back every 32 writes, outside the timing.
void SendOnly(benchmark::State& state) {
    const std::string frame(static_cast<std::size_t>(state.range(0)), 'x');
    std::vector<Pair> pairs(static_cast<std::size_t>(state.range(1)));
    std::vector<std::size_t> owed(pairs.size(), 0);
    std::vector<char> scratch(1 << 20);
    std::size_t next = 0, sent = 0;
    for (auto _ : state) {
        send(pairs[next].writer, frame);
        owed[next] += frame.size();
        next = (next + 1) % pairs.size();
        if (++sent % 32 == 0) {
            state.PauseTiming();
            for (std::size_t i = 0; i < pairs.size(); ++i) drain(pairs[i].reader, scratch, std::exchange(owed[i], 0));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// A write and the read of it, as a frame costs when the reader is on this machine.
void SendAndRead(benchmark::State& state) {
    const std::string frame(static_cast<std::size_t>(state.range(0)), 'x');
    std::vector<Pair> pairs(static_cast<std::size_t>(state.range(1)));
    std::vector<char> scratch(1 << 16);
    std::size_t next = 0;
    for (auto _ : state) {
        send(pairs[next].writer, frame);
        drain(pairs[next].reader, scratch, frame.size());
        next = (next + 1) % pairs.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bytes", "connections"});
    for (const int connections : {1, 256})
        for (const int bytes : {70, 350, 1400}) b->Args({bytes, connections});
}

BENCHMARK(SendOnly)->Apply(Sizes);
BENCHMARK(SendAndRead)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
