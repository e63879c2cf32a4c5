// "user_profile" {} and "update_user_infos" UpdateUserInfoParam: both answer the whole `User`.

#include "server/accounts/Accounts.h"
#include "server/accounts/Profiles.h"
#include "server/module/Modules.h"
#include "server/net/ApiError.h"
#include "server/rpc/Payload.h"
#include "server/rpc/Registry.h"
#include "protocol/records/ProtocolNames.h"

namespace server {

namespace {

// The limits count bytes, not characters: 64 letters that take two bytes each in UTF-8 make 128
// bytes and are refused as a display name.
constexpr std::size_t kMaxDisplayName = 64;
constexpr std::size_t kMaxUrl = 512;
constexpr std::size_t kMaxCountryCode = 8;
constexpr std::size_t kMaxPushId = 256;

void checkLength(const std::string& value, std::size_t limit, const char* name) {
    if (value.size() > limit) {
        throw RpcError(ErrorCode::InvalidArgument, std::string(name) + " is over " + std::to_string(limit) + " bytes");
    }
}

// Throws RpcError at the first text that breaks a rule, before anything is stored. Empty texts
// pass every check here, because Accounts::update takes them as "keep the stored value".
ProfileChanges validated(const records::UpdateUserInfoParam& param) {
    checkLength(param.display_name, kMaxDisplayName, "display_name");
    checkLength(param.avatar_url, kMaxUrl, "avatar_url");
    checkLength(param.country_code, kMaxCountryCode, "country_code");
    checkLength(param.notification_player_id, kMaxPushId, "notification_player_id");
    using records::ServerVariable;
    if (!param.gender.empty() && param.gender != ServerVariable::FEMALE && param.gender != ServerVariable::MALE) {
        throw RpcError(ErrorCode::InvalidArgument, "gender must be \"" + std::string(ServerVariable::FEMALE) +
                                                       "\" or \"" + std::string(ServerVariable::MALE) + "\"");
    }
    // "" passes, since it means no change, while a name of spaces or tabs alone would replace the
    // stored one and is refused.
    if (!param.display_name.empty() && param.display_name.find_first_not_of(" \t") == std::string::npos) {
        throw RpcError(ErrorCode::InvalidArgument, "display_name must not be blank");
    }
    // What is stored must be writable into every later profile.
    try {
        (void)records::wire::toJson(param);
    } catch (const records::wire::WireError&) {
        throw RpcError(ErrorCode::InvalidArgument, "the texts must be valid UTF-8");
    }
    // Filled by position, so the order must match ProfileChanges. All five fields are strings, so
    // the compiler would not notice two of them swapped.
    return {param.display_name, param.avatar_url, param.gender, param.country_code, param.notification_player_id};
}

// Reads the user afresh, so after an update the answer also shows the stored values of the fields
// that were left empty.
RpcResult profileOf(Profiles& profiles, const std::string& userId) {
    const auto user = profiles.user(userId);
    if (!user) return RpcResult::fail(ErrorCode::NotFound, "user not found");
    return RpcResult::ok(writePayload(*user));
}

}  // namespace

void installAccountRpcs(ServerContext& context) {
    // The payload is ignored: the user comes from the call itself. The handlers keep a reference
    // to the context, which must outlive the registry's use of them.
    context.rpcs.add(records::ServerRequest::REQUEST_USER_PROFILE, [&context](const RpcContext& call, const std::string&) {
        return profileOf(context.profiles, call.userId);
    });
    addRpc<records::UpdateUserInfoParam>(context.rpcs, records::ServerRequest::UPDATE_USER_INFO, [&context](
        const RpcContext& call, const records::UpdateUserInfoParam& param) {
        const auto changes = validated(param);
        // No row changed means the user is gone, and there is then no profile to answer with.
        if (!context.accounts.update(call.userId, changes)) return RpcResult::fail(ErrorCode::NotFound, "user not found");
        return profileOf(context.profiles, call.userId);
    });
}

}  // namespace server
