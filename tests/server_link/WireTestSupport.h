#pragma once
// Shows records as their JSON text in test failure messages.

#include "server_link/records/FriendsRecords.h"
#include "server_link/records/GameRecords.h"
#include "server_link/records/RoomRecords.h"
#include "server_link/records/UserRecords.h"
#include "server_link/wire/Json.h"

#include <ostream>

namespace QuorvexUtilities::ServerLink {

template <wire::WireRecord T>
void PrintTo(const T& record, std::ostream* out) {
    *out << wire::toJson(record);
}

}  // namespace QuorvexUtilities::ServerLink
