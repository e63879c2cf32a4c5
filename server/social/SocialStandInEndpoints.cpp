// The social network's local stand-in, for the desktop client's sign-in (served with
// --stand-ins only; docs/backend-standins.md):
//   GET /dev/social/token?id=<social id>&secret=<secret>&name=<name>[&friends=<id>,<id>...]
//       -> {"token","id","name"}: signs the account in (making it with that secret when the id
//          is new) and, when `friends` is given, sets its friends on the social network;
//   GET /dev/social/me?access_token=<token> -> {"id","name","email"};
//   GET /dev/social/<social id>/picture?type=square -> the account's picture (PNG), public as
//       a social network's pictures are.
// Tokens are checked against what this server issued, like the real network would.

#include "server/module/Modules.h"
#include "server/auth/AccountSecret.h"
#include "server/core/ServerLog.h"
#include "server/net/ApiError.h"
#include "server/net/HttpRoutes.h"
#include "server/social/SocialNetwork.h"
#include "server/social/StandInPicture.h"

#include <nlohmann/json.hpp>

namespace server {

namespace {

constexpr std::size_t kMaxSocialId = 128;
constexpr std::size_t kMaxName = 128;

// Works on bytes, so any non-ASCII character is refused. Commas and slashes are refused too, which
// lets splitIds cut at commas and the picture route cut at slashes without ambiguity.
bool validSocialId(const std::string& id) {
    if (id.empty() || id.size() > kMaxSocialId) return false;
    for (const char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

// Empty pieces are skipped, so "a,,b" gives a and b, but one malformed id rejects the whole list.
// An empty string gives an empty list rather than nullopt, and issueToken takes that as clearing
// the friends.
std::optional<std::vector<std::string>> splitIds(const std::string& list) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    // `<=` admits start == size, which a trailing comma produces: for "a," the second round starts
    // at 2, finds no comma, takes an empty piece and stops. substr allows that position.
    while (start <= list.size()) {
        const auto comma = list.find(',', start);
        const auto id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!id.empty()) {
            if (!validSocialId(id)) return std::nullopt;
            ids.push_back(id);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return ids;
}

std::string dump(const nlohmann::ordered_json& value) {
    // The name comes from the query and may not be valid UTF-8. The library's default handler
    // would throw on it; this one writes a replacement character instead.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// The token and profile handlers hold `context` by reference, so it must outlive the routes.
void installSocialStandIn(ServerContext& context) {
    context.routes.add("GET", "/dev/social/token", [&context](const HttpRequest& request) {
        const auto id = request.query.get("id");
        if (!id || !validSocialId(*id)) {
            return apiError(ErrorCode::InvalidArgument, "id must be 1-128 letters, digits, '_', '-' or '.'");
        }
        const std::string secret = request.query.get("secret").value_or("");
        // issueToken gives the same empty result for each refusal. The secret's form and the size
        // of the list are therefore checked here first, with messages of their own, and an empty
        // result below is reported as a secret that does not match.
        if (!validAccountSecret(secret)) {
            return apiError(ErrorCode::InvalidArgument, "secret must be 16-128 printable characters without spaces");
        }
        const std::string name = request.query.get("name").value_or("");
        if (name.size() > kMaxName) return apiError(ErrorCode::InvalidArgument, "name over 128 bytes");
        std::optional<std::vector<std::string>> friends;
        if (const auto list = request.query.get("friends")) {
            friends = splitIds(*list);
            // Counted before duplicates are dropped: 1001 entries are refused even if some repeat.
            if (!friends || friends->size() > SocialNetwork::kMaxFriends) {
                return apiError(ErrorCode::InvalidArgument, "friends must be up to 1000 social ids, comma-separated");
            }
        }
        const auto token = context.social.issueToken({*id, name}, secret, friends);
        if (!token) return apiError(ErrorCode::Unauthenticated, "the secret is not this account's");
        context.log.line("social stand-in: signed in account " + *id);
        return jsonAnswer(dump({{"token", *token}, {"id", *id}, {"name", name}}));
    });
    context.routes.add("GET", "/dev/social/me", [&context](const HttpRequest& request) {
        // A missing parameter becomes an empty token, which verify refuses without a query.
        const auto identity = context.social.verify(request.query.get("access_token").value_or(""));
        if (!identity) return apiError(ErrorCode::Unauthenticated, "access token invalid");
        return jsonAnswer(dump({{"id", identity->id}, {"name", identity->name}, {"email", ""}}));
    });
    context.routes.addPrefix("GET", "/dev/social/", [](const HttpRequest& request) {
        constexpr std::string_view prefix = "/dev/social/", suffix = "/picture";
        const std::string_view path = request.path;
        // The length test comes first because the subtraction below is unsigned.
        // "/dev/social/picture" ends with the suffix but has 19 characters, less than the 12 + 8
        // of prefix and suffix, so the id's length would wrap. "/dev/social/ab/picture" has 22 and
        // yields the 2 characters "ab".
        const bool shaped = path.size() > prefix.size() + suffix.size() && path.ends_with(suffix);
        const std::string id = shaped ? std::string(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size())) : "";
        if (!validSocialId(id)) return apiError(ErrorCode::NotFound, "not found");
        // No account is looked up: any well-formed id gets a picture.
        return HttpResponse{200, standInPicturePng(id), "image/png"};
    });
}

}  // namespace server
