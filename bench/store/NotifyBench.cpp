// notify_bench: messages between two processes through PostgreSQL's LISTEN/NOTIFY, as backend
// processes sharing one database would send a table's events to the process holding a
// player's socket. A forked child listens; the parent sends `--messages` notifications of
// `--bytes` bytes, `--per-commit` to a transaction. Prints messages/s and the delay from send
// to receipt (p50, p99, max). Give it a throwaway server, e.g. scripts/postgres-scratch's:
//
//   notify_bench 'postgresql:///postgres?host=FOLDER&user=postgres' [--messages N] [--per-commit K] [--bytes B]

#include <libpq-fe.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

PGconn* connect(const char* conninfo) {
    PGconn* conn = PQconnectdb(conninfo);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "notify_bench: %s", PQerrorMessage(conn));
        std::exit(2);
    }
    return conn;
}

void exec(PGconn* conn, const char* sql) {
    PGresult* result = PQexec(conn, sql);
    if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "notify_bench: %s", PQerrorMessage(conn));
        std::exit(2);
    }
    PQclear(result);
}

// The child: hears `messages` notifications and prints what the delays were.
int listen(const char* conninfo, int messages, int ready) {
    PGconn* conn = connect(conninfo);
    exec(conn, "LISTEN table_events");
    if (::write(ready, "x", 1) != 1) return 2;
    std::vector<double> delaysMs;
    delaysMs.reserve(static_cast<std::size_t>(messages));
    while (static_cast<int>(delaysMs.size()) < messages) {
        pollfd fd{PQsocket(conn), POLLIN, 0};
        if (::poll(&fd, 1, 10000) <= 0) break;
        PQconsumeInput(conn);
        while (PGnotify* n = PQnotifies(conn)) {
            const std::int64_t sent = std::strtoll(n->extra, nullptr, 10);
            delaysMs.push_back(static_cast<double>(nowNs() - sent) / 1e6);
            PQfreemem(n);
        }
    }
    std::sort(delaysMs.begin(), delaysMs.end());
    const auto at = [&](double q) {
        return delaysMs.empty() ? 0.0 : delaysMs[static_cast<std::size_t>(q * static_cast<double>(delaysMs.size() - 1))];
    };
    std::printf("received %zu of %d; delay p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", delaysMs.size(), messages, at(0.5),
                at(0.99), delaysMs.empty() ? 0.0 : delaysMs.back());
    std::fflush(stdout);  // the child ends with _exit
    PQfinish(conn);
    return static_cast<int>(delaysMs.size()) == messages ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: notify_bench CONNINFO [--messages N] [--per-commit K] [--bytes B]\n");
        return 2;
    }
    const char* conninfo = argv[1];
    int messages = 20000, perCommit = 1, bytes = 200;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--messages") messages = std::max(1, value);
        else if (name == "--per-commit") perCommit = std::max(1, value);
        else if (name == "--bytes") bytes = std::clamp(value, 24, 7900);
    }
    int ready[2];
    if (::pipe(ready) != 0) return 2;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::_exit(listen(conninfo, messages, ready[1]));
    }
    ::close(ready[1]);
    char byte = 0;
    if (::read(ready[0], &byte, 1) != 1) return 2;

    PGconn* conn = connect(conninfo);
    const std::string padding(static_cast<std::size_t>(bytes - 20), 'x');
    const auto started = Clock::now();
    for (int sent = 0; sent < messages;) {
        if (perCommit > 1) exec(conn, "BEGIN");
        for (int k = 0; k < perCommit && sent < messages; ++k, ++sent) {
            // The send time leads the payload; the padding makes it the size of a table event.
            const std::string payload = std::to_string(nowNs()) + " " + padding;
            const char* values[] = {payload.c_str()};
            PGresult* result =
                PQexecParams(conn, "SELECT pg_notify('table_events', $1)", 1, nullptr, values, nullptr, nullptr, 0);
            PQclear(result);
        }
        if (perCommit > 1) exec(conn, "COMMIT");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("sent %d notifications of %d bytes, %d per commit, in %.2f s: %.0f/s\n", messages, bytes, perCommit,
                seconds, messages / seconds);
    std::fflush(stdout);
    int status = 0;
    ::waitpid(child, &status, 0);
    PQfinish(conn);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
