#pragma once
// Tokens made by a test, signed with the harness's secret or not.

#include "server/auth/Digest.h"
#include "server/auth/Jwt.h"
#include "tests/server/ServerHarness.h"

#include <chrono>
#include <string>

namespace server::test {

inline std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

inline std::string harnessToken(const std::string& userId, std::int64_t expiresAt,
                                const std::string& secret = ServerHarness::kTokenSecret) {
    return Jwt(secret).sign({userId, "someone", expiresAt});
}

}  // namespace server::test
