// User ids numbered once: one number per id, its text kept where it was put, and a look-up that
// gives out no number.
#include "server/core/UserKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace server::test {
namespace {

TEST(UserKeys, EachIdOneNumberItsTextKeptWhereItWas) {
    UserKeys keys;
    const UserKey a = keys.intern("8a1f0c1e-0d2b-4f6a-9d55-3f1c2b7e9a10");
    const UserKey b = keys.intern("b");
    EXPECT_NE(a, kNoUser);
    EXPECT_NE(a, b);
    EXPECT_EQ(keys.intern(std::string("8a1f0c1e-0d2b-4f6a-9d55-3f1c2b7e9a10")), a);
    const std::string_view kept = keys.id(a);
    // Many more ids later, what was handed out still reads the same from the same place.
    for (int i = 0; i < 20000; ++i) keys.intern("user-" + std::to_string(i));
    EXPECT_EQ(kept.data(), keys.id(a).data());
    EXPECT_EQ(kept, "8a1f0c1e-0d2b-4f6a-9d55-3f1c2b7e9a10");
    EXPECT_EQ(keys.id(b), "b");
    EXPECT_EQ(keys.find("user-19999"), keys.intern("user-19999"));
    EXPECT_GT(keys.bound(), static_cast<std::size_t>(keys.find("user-19999")));
}

TEST(UserKeys, FindingAnUnknownIdGivesOutNoNumber) {
    UserKeys keys;
    keys.intern("a");
    const std::size_t bound = keys.bound();
    EXPECT_EQ(keys.find("stranger"), kNoUser);
    EXPECT_EQ(keys.find(""), kNoUser);
    EXPECT_EQ(keys.bound(), bound);
}

}  // namespace
}  // namespace server::test
