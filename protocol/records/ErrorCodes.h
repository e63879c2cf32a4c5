#pragma once
// The codes of the protocol's error bodies ({"error","code","message"}), in gRPC numbering.

namespace QuorvexUtilities::ServerLink::ErrorCode {

inline constexpr int InvalidArgument = 3;
inline constexpr int NotFound = 5;
inline constexpr int AlreadyExists = 6;
inline constexpr int PermissionDenied = 7;
inline constexpr int FailedPrecondition = 9;
inline constexpr int Internal = 13;
inline constexpr int Unauthenticated = 16;

}  // namespace QuorvexUtilities::ServerLink::ErrorCode
