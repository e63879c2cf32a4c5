/*
 * Sorts each raw socket frame into the caller's queues: notifications with their facts into one, a
 * single answer into the other. The envelope is read first, and the content of each notification
 * then gets a second parse by simdjson that picks out a few fields. Both parsers and the envelope
 * sit in Impl and are used again by the next call, so calls on one reader must not overlap. What
 * goes into the queues is owned text, so it outlives the next frame.
 */
#include "bench/load/FrameReader.h"

#include "platform/net/SocketEnvelope.h"
#include "protocol/records/GameRecords.h"
#include "protocol/records/RoomRecords.h"

#include <simdjson.h>

#include <tuple>
#include <type_traits>

namespace bench {

namespace {

namespace dom = simdjson::dom;
namespace sl = QuorvexUtilities::ServerLink;
namespace transport = sl::Transport;

// A content's key as its record names the field: the records are the one spelling of the wire.
template <class Record, class Member>
constexpr std::string_view keyOf(Member Record::*member) {
    // Walks the tuple of fields that the record declares and keeps the name of the one whose
    // member pointer equals `member`. A member that the record does not list gives an empty key.
    std::string_view key;
    std::apply(
        [&](const auto&... fields) {
            const auto match = [&](const auto& field) {
                // Pointers to members of different types cannot be compared, so fields of another
                // type are dropped at compile time.
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, sl::wire::Field<Record, Member>>) {
                    if (field.member == member) key = field.name;
                }
            };
            (match(fields), ...);
        },
        Record::fields());
    return key;
}

// A key taken from one record is looked for in the content of every notification, whatever its
// subject.
const std::string_view kId = keyOf(&sl::BetActionResponse::id);
const std::string_view kBalance = keyOf(&sl::BetActionResponse::balance);
const std::string_view kBet = keyOf(&sl::BetActionResponse::bet);
const std::string_view kPlayerId = keyOf(&sl::PlayerTurnResponse::player_id);
const std::string_view kActionPreset = keyOf(&sl::PlayerTurnResponse::action_preset);
const std::string_view kLobbyCode = keyOf(&sl::TableInfo::lobby_code);
const std::string_view kListPlayers = keyOf(&sl::TableInfo::list_players);
const std::string_view kPlayers = keyOf(&sl::CardShowupResponse::players);
const std::string_view kPlayerEntryId = keyOf(&sl::RoomPlayer::id);
const std::string_view kPlayerEntryBalance = keyOf(&sl::RoomPlayer::balance);

// simdjson converts integers here as well, so 500 and 500.0 both give 500; a string, null or list
// gives nothing.
std::optional<double> numberOf(dom::element value) {
    double number = 0;
    if (value.get_double().get(number) != simdjson::SUCCESS) return std::nullopt;
    return number;
}

// The text is copied because the view points into the parser's buffers, which the next parse
// overwrites. A value that is not a string leaves `out` as it was.
void assign(dom::element value, std::string& out) {
    std::string_view text;
    if (value.get_string().get(text) == simdjson::SUCCESS) out.assign(text);
}

// The balance of the last entry whose "id" is `me`, as the players' lists give it.
void ownBalance(dom::element list, std::string_view me, std::optional<double>& out) {
    // For `me` = "b", entries a:100 and b:250 give 250. An entry without a string id or a numeric
    // balance is passed over, and with no match `out` keeps its value.
    dom::array entries;
    if (list.get_array().get(entries) != simdjson::SUCCESS) return;
    for (const auto entry : entries) {
        std::string_view id;
        if (entry[kPlayerEntryId].get_string().get(id) != simdjson::SUCCESS || id != me) continue;
        dom::element balance;
        if (entry[kPlayerEntryBalance].get(balance) != simdjson::SUCCESS) continue;
        if (const auto number = numberOf(balance)) out = number;
    }
}

}  // namespace

struct FrameReader::Impl {
    transport::EnvelopeReader envelopes;
    transport::Envelope envelope;
    dom::parser content;
};

FrameReader::FrameReader() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can destroy Impl only where the type is complete.
FrameReader::~FrameReader() = default;

NoteFacts FrameReader::facts(std::string_view content, std::string_view me) {
    NoteFacts facts;
    dom::object object;
    // Content that is not a JSON object gives facts with nothing but defaults, and the
    // notification itself is still kept by read().
    if (impl_->content.parse(content.data(), content.size()).get(object) != simdjson::SUCCESS) return facts;
    // One pass in document order, so a repeated key overwrites the earlier one: a second "bet"
    // that is not a number sets the bet back to 0.
    for (const auto field : object) {
        const std::string_view key = field.key;
        if (key == kId) assign(field.value, facts.id);
        else if (key == kPlayerId) assign(field.value, facts.playerId);
        else if (key == kActionPreset) assign(field.value, facts.actionPreset);
        else if (key == kBalance) facts.balance = numberOf(field.value);
        else if (key == kBet) facts.bet = numberOf(field.value).value_or(0);
        else if (key == kLobbyCode) facts.lobbyCode = static_cast<int>(numberOf(field.value).value_or(0));
        else if (key == kListPlayers) ownBalance(field.value, me, facts.listedBalance);
        else if (key == kPlayers) ownBalance(field.value, me, facts.shownBalance);
    }
    return facts;
}

void FrameReader::read(std::string_view frame, std::string_view me, std::deque<Note>& notes,
                       std::deque<SocketAnswer>& answers) {
    auto& envelope = impl_->envelope;
    if (!impl_->envelopes.read(frame, envelope)) {
        answers.emplace_back().raw = std::string(frame);
        return;
    }
    // A frame that carries notifications adds no answer, even if it also has a cid.
    if (!envelope.notifications.empty()) {
        for (auto& notification : envelope.notifications) {
            // The facts must be read before the notification is moved, since they come from its
            // content.
            NoteFacts facts = this->facts(notification.content, me);
            notes.push_back({std::move(notification), std::move(facts)});
        }
        return;
    }
    SocketAnswer& answer = answers.emplace_back();
    answer.raw = std::string(frame);
    answer.cid = envelope.cid;
    // The RPC and error parts are checked independently; an answer with neither still joins the
    // queue with its cid and raw text.
    if (envelope.rpc) {
        answer.isRpc = true;
        answer.rpcId = envelope.rpc->id;
        answer.payload = envelope.rpc->payload;
    }
    if (envelope.error) {
        answer.isError = true;
        answer.errorCode = envelope.error->code;
        answer.errorMessage = envelope.error->message;
    }
}

}  // namespace bench
