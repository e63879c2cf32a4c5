// "report" {"id","reason"}: one player reports another. Stored for the moderators. Only someone
// the reporter sits with, or sat with within the last hour, may be reported, and the same one
// once per five minutes (code 9 otherwise); and anyone only so many players a minute (code 8).

#include "server/accounts/Accounts.h"
#include "server/module/Modules.h"
#include "server/module/RateLimits.h"
#include "server/module/TableSeats.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/net/ApiError.h"
#include "server/rpc/Payload.h"
#include "server/rpc/Registry.h"
#include "server/store/Database.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/records/ProtocolNames.h"

namespace server {

namespace {
// A report made at 1000 blocks a repeat at 1299, since 1000 > 1299 - 300, but not one at 1300,
// where the comparison is 1000 > 1000.
constexpr std::int64_t kReportInterval = 5 * 60;  // seconds
constexpr std::size_t kMaxReason = 512;
}  // namespace

void installReports(ServerContext& context) {
    addRpc<records::ReportParam>(context.rpcs, records::ServerRequest::REPORT, [&context](
        const RpcContext& call, const records::ReportParam& param) {
        if (param.id.empty()) return RpcResult::fail(ErrorCode::InvalidArgument, "id names the reported player");
        if (param.id == call.userId) return RpcResult::fail(ErrorCode::InvalidArgument, "cannot report oneself");
        if (param.reason.size() > kMaxReason) {
            return RpcResult::fail(ErrorCode::InvalidArgument, "reason is over " + std::to_string(kMaxReason) + " bytes");
        }
        if (!context.accounts.exists(param.id)) return RpcResult::fail(ErrorCode::NotFound, "user not found");
        if (!context.rateLimits.reports.available(call.userId)) {
            return RpcResult::fail(ErrorCode::ResourceExhausted, "too many reports; try again later");
        }
        const auto now = context.clock.unixSeconds();
        if (!context.seats.sharedTableSince(call.userId, param.id, now - TableSeats::kMatesKeptSeconds)) {
            return RpcResult::fail(ErrorCode::FailedPrecondition, "you have not shared a table with this player in the last hour");
        }
        Database::Transaction transaction(context.db);
        {
            Statement recent = context.db.prepare(
                "SELECT 1 FROM reports WHERE reporter_id = ? AND reported_id = ? AND created_at > ? LIMIT 1");
            recent.bindAll(call.userId, param.id, now - kReportInterval);
            if (recent.step()) {
                return RpcResult::fail(ErrorCode::FailedPrecondition, "this player was reported less than 5 minutes ago");
            }
        }
        context.db.prepare("INSERT INTO reports (reporter_id, reported_id, reason, created_at) VALUES (?, ?, ?, ?)")
            .bindAll(call.userId, param.id, param.reason, now)
            .run();
        context.db.prepare("UPDATE users SET last_report = ? WHERE id = ?").bindAll(rfc3339(now), call.userId).run();
        transaction.commit();
        (void)context.rateLimits.reports.take(call.userId);
        context.log.line("user " + call.userId + " reported user " + param.id);
        return RpcResult::ok("{}");
    });
}

}  // namespace server
