#pragma once
// Shows records as their JSON text in test failure messages.

#include "protocol/records/FriendsRecords.h"
#include "protocol/records/GameRecords.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/records/UserRecords.h"
#include "protocol/wire/Json.h"

#include <ostream>

namespace QuorvexUtilities::ServerLink {

template <wire::WireRecord T>
void PrintTo(const T& record, std::ostream* out) {
    *out << wire::toJson(record);
}

}  // namespace QuorvexUtilities::ServerLink
