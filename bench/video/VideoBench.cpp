// The video call's figures (printed, never judged):
//  1. from the second player joining the call to that player's first picture at the first;
//  2. CPU and resident memory of one client with no and with five remote streams, each 640x480
//     at 15 fps. The measured client runs in a child process (this program with --client) whose
//     signalling goes over its stdin and stdout, so the senders' work is not counted.
// Usage: video_bench [--seconds N]

#include "platform/gst/GstCall.h"
#include "tests/platform/gst/LocalSignaling.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using video::CallEvent;
using video::CallEventType;

platform::gst::CallOptions options(std::uint32_t colour) {
    platform::gst::CallOptions o;
    o.testPattern = true;
    o.testColour = colour;
    o.playAudio = false;
    return o;
}

// Calls meet by listening on the same address, "1", so the connector decides which hub, and so
// which other calls, this one can reach. Throws when the call cannot be built, so callers never
// hold a null call.
std::unique_ptr<platform::gst::GstCall> join(engine::Log& log, const video::SignalingConnector& connector,
                                            std::uint32_t colour) {
    auto call = platform::gst::makeGstCall(options(colour), connector, log, {});
    if (!call) throw std::runtime_error("no call: GStreamer lacks an element");
    call->Listen("1");
    return call;
}

// Returns the milliseconds until the first client shows a picture from the second, or -1 when none
// comes within 20 seconds.
double firstPictureMs() {
    LocalSignaling hub;
    engine::Log log;
    auto a = join(log, hub.connector(), 0xffd02020);
    bool ownPicture = false;
    bool remotePicture = false;
    // A frame update of the call's own picture carries INVALID_CONNECTION_ID; any other id belongs
    // to a remote stream.
    a->CallEvents.subscribe(&hub, [&](video::ICall&, const CallEvent& e) {
        if (e.type != CallEventType::FrameUpdate) return;
        if (e.connectionId == video::INVALID_CONNECTION_ID) ownPicture = true;
        else remotePicture = true;
    });
    while (!ownPicture) {
        a->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The first client already shows its own picture, so its start-up stays out of the figure. The
    // clock starts before join, so building the second call is counted.
    const auto start = Clock::now();
    auto b = join(log, hub.connector(), 0xff2040d0);
    // One thread drives both calls in turn, and the 2 ms sleep limits how finely the delay is
    // resolved.
    while (!remotePicture && Clock::now() - start < std::chrono::seconds(20)) {
        a->Update();
        b->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return remotePicture ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : -1;
}

// Resident memory in kB from a line such as "VmRSS:   123456 kB": substr(6) drops the label, and
// stol skips the blanks and stops before the unit. Gives -1 when there is no such line.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// User plus system time of the whole process, so work done on threads other than the caller's is
// included.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A signalling link over this process's stdin and stdout, one JSON message a line.
class PipeLink : public video::SignalingLink {
public:
    explicit PipeLink(video::SignalingHandlers handlers) : handlers_(std::move(handlers)) {
        // The handlers run on this thread, not on the one that built the link. It starts in the
        // constructor's body, once every member exists.
        reader_ = std::thread([this] {
            if (handlers_.opened) handlers_.opened();
            std::string line;
            while (std::getline(std::cin, line)) handlers_.message(line);
        });
    }
    ~PipeLink() override { reader_.detach(); }
    void send(std::string text) override {
        // The lock keeps messages sent from different threads from mixing within a line. The flush
        // matters because stdout is a pipe here and would otherwise hold the text back.
        std::lock_guard lock(mutex_);
        std::cout << text << '\n' << std::flush;
    }

private:
    video::SignalingHandlers handlers_;
    std::mutex mutex_;
    std::thread reader_;
};

// The measured client: waits for `peers` remote pictures, then measures for `seconds`.
int runClient(int peers, int seconds) {
    engine::Log log;
    auto call = join(log, [](const std::string&, video::SignalingHandlers h) { return std::make_unique<PipeLink>(std::move(h)); },
                     0xff20b040);
    // Holds each remote connection id once, so its size counts distinct streams, not frames.
    std::vector<video::ConnectionId> seen;
    call->CallEvents.subscribe(&seen, [&](video::ICall&, const CallEvent& e) {
        if (e.type == CallEventType::FrameUpdate && e.connectionId != video::INVALID_CONNECTION_ID &&
            std::find(seen.begin(), seen.end(), e.connectionId) == seen.end())
            seen.push_back(e.connectionId);
    });
    const auto pump = [&](Clock::duration d) {
        const auto until = Clock::now() + d;
        while (Clock::now() < until) {
            call->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));  // a 60 Hz main thread
        }
    };
    // With no peers the wait ends at once. If some never arrive, measuring goes ahead after 30
    // seconds and the printed "seen" count shows the shortfall.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (static_cast<int>(seen.size()) < peers && Clock::now() < deadline) pump(std::chrono::milliseconds(50));
    pump(std::chrono::seconds(1));  // settle
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    pump(std::chrono::seconds(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    // The result goes to stderr because stdout carries the signalling. 2.5 CPU seconds over 5
    // seconds of wall time print as 50%; several busy threads can pass 100%.
    std::fprintf(stderr, "  %d remote streams (%zu seen): CPU %.0f%% of one core, resident %ld MiB\n", peers, seen.size(),
                 100 * (cpuSeconds() - cpu0) / wall, residentKb() / 1024);
    std::_Exit(0);  // the reader thread is blocked on stdin
}

// Runs the client in a child with `peers` senders here, all joined through one hub.
void measure(const char* self, int peers, int seconds) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's signalling ends become its stdin and stdout, which survive execl and are
        // what PipeLink uses.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        const std::string p = std::to_string(peers), s = std::to_string(seconds);
        execl(self, self, "--client", p.c_str(), s.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    close(toChild[0]);
    // The parent must drop its copy of this write end: while any copy is open, the reader below
    // never sees end of file and `done` stays false.
    close(fromChild[1]);
    LocalSignaling hub;
    engine::Log log;
    video::SignalingHandlers relay;
    // The line feed marks where a message ends, matching the getline in PipeLink.
    relay.message = [fd = toChild[1]](const std::string& text) {
        const std::string line = text + "\n";
        if (write(fd, line.data(), line.size()) < 0) return;
    };
    relay.closed = [](const std::string&) {};
    // The parent joins the hub on the child's behalf: what the hub delivers to this link goes down
    // the pipe, and what the child writes is sent through it.
    auto child = hub.connector()("", relay);
    std::atomic<bool> done{false};
    std::thread reader([&, fd = fromChild[0]] {
        std::string pending;
        char buffer[65536];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
            // A read may end inside a message or hold several: from "ab\ncd" this sends "ab" and
            // keeps "cd" until its line feed arrives.
            for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
                child->send(pending.substr(0, nl));
                pending.erase(0, nl + 1);
            }
        }
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the child listens first
    std::vector<std::unique_ptr<platform::gst::GstCall>> senders;
    // Gives each sender its own colour: the first gets 0xff302010, the fifth 0xfff0a050. A sixth
    // would carry out of the 0x30 byte.
    for (int i = 0; i < peers; ++i) senders.push_back(join(log, hub.connector(), 0xff000000u | (0x302010u * static_cast<unsigned>(i + 1))));
    // Runs until the child exits and its end of the pipe closes; with no senders it only waits.
    while (!done) {
        for (auto& s : senders) s->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The reader uses `child`, so it has to finish before that link is reset.
    reader.join();
    close(toChild[1]);
    senders.clear();
    child.reset();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--client") return runClient(std::stoi(argv[2]), std::stoi(argv[3]));
    int seconds = 5;
    if (argc >= 3 && std::string(argv[1]) == "--seconds") seconds = std::stoi(argv[2]);

    std::vector<double> times;
    for (int i = 0; i < 5; ++i) times.push_back(firstPictureMs());
    std::sort(times.begin(), times.end());
    // Index 2 is the median only because there are exactly five sorted runs.
    std::printf("second player's first picture at the first player, 5 runs: median %.0f ms (min %.0f, max %.0f)\n",
                times[2], times.front(), times.back());
    std::printf("one client, 640x480 at 15 fps, over %d s:\n", seconds);
    // The child prints its figures to stderr, so the heading must leave stdout's buffer first to
    // appear above them.
    std::fflush(stdout);
    // The run without senders is the baseline; the difference to the next one is the cost of five
    // remote streams.
    measure(argv[0], 0, seconds);
    measure(argv[0], 5, seconds);
    return 0;
}
