// One delivery's notices as a loop that fell behind builds them: every due table's events, each
// to its four players, and a hand to each. The cost of a batch against its tables shows whether
// it grows with its size or with the square of it.

#include "server/core/UserKeys.h"
#include "server/realtime/NoticeBatch.h"
#include "protocol/records/ProtocolNames.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using Subject = QuorvexUtilities::ServerLink::ServerResponse;
using Word = QuorvexUtilities::ServerLink::ServerVariable;

using server::NoticeBatch;

struct Notice {
    server::UserKey user;
    std::string subject, content;
};

std::vector<Notice> dueTables(int tables, server::UserKeys& keys) {
    std::vector<Notice> notices;
    for (int t = 0; t < tables; ++t) {
        const std::string table = std::to_string(t);
        const auto user = [&](int seat) { return keys.intern("user-" + table + "-" + std::to_string(seat) + "-0123456789abcdef"); };
        for (const std::string_view subject : {Subject::PLAYER_BET_ACTION, Subject::PLAYER_TURN}) {
            for (int seat = 0; seat < 4; ++seat) {
                notices.push_back({user(seat), std::string(subject), R"({"table":")" + table + R"(","id":"user-)" + table +
                                                            R"(-1","bet":1500,"balance":48500,"action_preset":")" +
                                                            std::string(Word::BET) + R"("})"});
            }
        }
        for (int seat = 0; seat < 4; ++seat) notices.push_back({user(seat), std::string(Subject::GOT_HAND), R"({"cards":[1,2,3,4]})"});
    }
    return notices;
}

void BM_NoticeBatchOfDueTables(benchmark::State& state) {
    server::UserKeys keys;
    const auto notices = dueTables(static_cast<int>(state.range(0)), keys);
    for (auto _ : state) {
        NoticeBatch batch;
        for (const auto& n : notices) batch.add(n.user, n.subject, n.content);
        benchmark::DoNotOptimize(batch.receivers().data());
    }
    state.SetComplexityN(state.range(0));
    state.counters["tables"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_NoticeBatchOfDueTables)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
