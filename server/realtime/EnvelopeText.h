#pragma once
// Envelopes written straight as text, escaped byte for byte as the protocol's writer escapes, on
// the socket's hottest path, rather than built as a tree first. Text that is not valid UTF-8 makes the writer give up, and
// the caller builds that envelope the slow way, which replaces the bad bytes.

#include <optional>
#include <string>
#include <string_view>

namespace server::envelope {

// A notification of a notifications envelope but its id: `,"subject":...,"persistent":false}`.
// Written once and shared by every player it goes to; nullopt when some text is not UTF-8.
std::optional<std::string> notificationTail(std::string_view subject, std::string_view content, int code,
                                            std::string_view createTime);
// The same appended to `out`, which a batch's tails share; false (and `out` as it was) when some
// text is not UTF-8.
bool appendNotificationTail(std::string& out, std::string_view subject, std::string_view content, int code,
                            std::string_view createTime);
// One notification, appended to `list` (comma first when needed): `{"id":<id>` and its tail.
// `id` is a label of our own making (a UUID), so it needs no escaping.
void appendNotification(std::string& list, std::string_view id, std::string_view tail);

// A notifications envelope is kNotificationsHead + list + kNotificationsTail.
inline constexpr std::string_view kNotificationsHead = R"({"notifications":{"notifications":[)";
inline constexpr std::string_view kNotificationsTail = "]}}";

// {"cid":..,"rpc":{"id":..,"payload":..}} (no cid when none).
std::optional<std::string> rpcAnswer(const std::optional<std::string>& cid, std::string_view id, std::string_view payload);

}  // namespace server::envelope
