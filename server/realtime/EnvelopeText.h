#pragma once
// Envelopes written straight as text by the protocol's token writer, the socket's hottest path,
// rather than built as a tree first. Text that is not valid UTF-8 makes the writer give up, and
// the caller builds that envelope the slow way, which replaces the bad bytes.

#include <optional>
#include <string>
#include <string_view>

namespace zembrik::server::envelope {

// One notification of a notifications envelope, appended to `list` (comma first when needed);
// false when some text is not UTF-8 (`list` is then unusable).
bool appendNotification(std::string& list, std::string_view id, std::string_view subject, std::string_view content,
                        int code, std::string_view createTime);

// A notifications envelope is kNotificationsHead + list + kNotificationsTail.
inline constexpr std::string_view kNotificationsHead = R"({"notifications":{"notifications":[)";
inline constexpr std::string_view kNotificationsTail = "]}}";

// {"cid":..,"rpc":{"id":..,"payload":..}} (no cid when none).
std::optional<std::string> rpcAnswer(const std::optional<std::string>& cid, std::string_view id, std::string_view payload);

}  // namespace zembrik::server::envelope
