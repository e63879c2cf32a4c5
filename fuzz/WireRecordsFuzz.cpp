// Every record of the protocol read from hostile text: a record that reads is written and reads
// back, and its text is stable from the second writing on. The first byte picks the record.
#include "FuzzCheck.h"
#include "protocol/records/CardInfo.h"
#include "protocol/records/FriendsRecords.h"
#include "protocol/records/GameRecords.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/records/StartupRecords.h"
#include "protocol/records/UserRecords.h"
#include "protocol/wire/Json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace QuorvexUtilities::ServerLink;

template <class Record>
void roundTrip(std::string_view text) {
    Record first;
    try {
        first = wire::fromJson<Record>(text);
    } catch (const wire::WireError&) {
        return;
    }
    const std::string written = wire::toJson(first);
    Record second;
    try {
        second = wire::fromJson<Record>(written);
    } catch (const wire::WireError& e) {
        std::fprintf(stderr, "wrote %s, which does not read: %s\n", written.c_str(), e.what());
        FUZZ_CHECK(false);
    }
    // The text settles after one round: a float's "-0" reads back as the integer 0, equal as a
    // number but written "0", so the second and third writings must match.
    const std::string again = wire::toJson(second);
    FUZZ_CHECK(wire::toJson(wire::fromJson<Record>(again)) == again);
}

template <class... Records>
constexpr auto table() {
    return std::array<void (*)(std::string_view), sizeof...(Records)>{&roundTrip<Records>...};
}

constexpr auto records =
    table<CardInfo, FriendData, FriendsResponse, FriendRequestResponse, FriendsParam, InviteParam, ActionParam,
          OfferParam, RespondToOfferParam, MakeCounterOfferParam, HandResponse, DealerResponse, UserIdResponse,
          PlayerTurnResponse, BetResponse, BalanceResponse, BetActionResponse, AnswerOfferResponse, CardShowupResponse,
          PlayerActionResponse, RoomPlayer, TableInfo, RoomPlayersResponse, PlayerLeftResponse, ChatModeResponse,
          FindRoomParam, JoinRoomParam, ReportParam, addBotsParam, SetChatModeParam, removePlayerParam, FilterParam,
          LobbyResponse, ServerSelectionResponse, VersionResponse, DailyReward, RewardData, Invite, User,
          InvitationResponse, HandleLoginResponse, WheelReward, WheelRewardResponse, WheelClaimResponse, TimeResponse,
          UpdateUserInfoParam, HandleLoginParam, AnswerInviteParam>();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    records[data[0] % records.size()](text);
    return 0;
}
