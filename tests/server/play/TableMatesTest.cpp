// Who sat with whom: either way round, the latest parting counts, and nothing older than the
// time kept.

#include "server/play/TableMates.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(TableMates, RemembersTheLatestPartingOfAPairForTheTimeKept) {
    TableMates mates(3600);
    mates.parted("a", "b", 100);
    mates.parted("c", "d", 100);
    EXPECT_TRUE(mates.partedSince("b", "a", 100)) << "either way round";
    EXPECT_FALSE(mates.partedSince("a", "b", 101));
    EXPECT_FALSE(mates.partedSince("a", "c", 0)) << "never at one table";
    mates.parted("b", "a", 3000);
    mates.parted("x", "y", 3701);  // an hour after the first partings: they are forgotten
    EXPECT_TRUE(mates.partedSince("a", "b", 3000)) << "parted again later, so kept";
    EXPECT_FALSE(mates.partedSince("c", "d", 0));
    mates.parted("a", "a", 3701);
    EXPECT_FALSE(mates.partedSince("a", "a", 0));
}

}  // namespace
}  // namespace server
