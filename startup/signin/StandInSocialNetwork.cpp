/*
 * Plays the social network over HTTP GETs to graphUrl, with token_ as the shared state: while it
 * is set the player counts as signed in, and api appends it to the query. A login fetches a token
 * and writes it to tokenFile; init on the next start reads it back and has it checked through /me.
 * Failed logins and graph requests are reported in the result structs, so callers read those after
 * awaiting.
 */
#include "startup/signin/StandInSocialNetwork.h"

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/FileText.h"
#include "protocol/encoding/Percent.h"

#include <nlohmann/json.hpp>

namespace QuorvexUtilities::Social {

namespace {

// The answer's top-level texts, or nothing when it is not a JSON object.
std::optional<std::map<std::string, std::string>> textsOf(const std::string& body) {
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    std::map<std::string, std::string> texts;
    // Values that are not texts are dropped: {"id":"7","age":30} gives only id, and a numeric id
    // would count as missing.
    for (const auto& [key, value] : json.items())
        if (value.is_string()) texts[key] = value.get<std::string>();
    return texts;
}

std::string failureOf(const engine::WebResponse& response) {
    if (response.isNetworkError) return response.error;
    return "HTTP " + std::to_string(response.responseCode) + ": " + response.text;
}

std::string queryEncode(std::string_view text) { return ServerLink::encoding::percentEncode(text); }

std::vector<std::string> grantedPermissions() { return {"public_profile", "email", "user_friends"}; }

}  // namespace

StandInSocialNetwork::StandInSocialNetwork(engine::Engine& engine, std::string graphUrl, StandInAccount account,
                                           std::filesystem::path tokenFile)
    : engine_(engine), graphUrl_(std::move(graphUrl)), account_(std::move(account)), tokenFile_(std::move(tokenFile)) {
    engine_.log().redact(account_.secret);
}

// A kept token signs in again once the stand-in still takes it; one it refuses (expired, or
// from a stand-in that started afresh) is forgotten, so "Connect" is offered. When the stand-in
// cannot be reached the token is kept: it was good when last seen.
engine::Routine StandInSocialNetwork::init() {
    // Needs only an address, not a reachable backend, so a failed token check below still leaves
    // the SDK initialised.
    initialized_ = !graphUrl_.empty();
    std::string kept;
    if (!initialized_ || tokenFile_.empty() || engine::readFileText(tokenFile_, kept) != engine::FileRead::Done) co_return;
    const auto newline = kept.find('\n');
    // keepToken ends the file with a newline; if there is none, find gives npos and the whole text
    // is taken.
    const std::string token = kept.substr(0, newline);
    if (token.empty()) co_return;
    // Comes ahead of the request, because its address carries the token.
    engine_.log().redact(token);
    const auto response = co_await engine_.web().get(graphUrl_ + "/me?access_token=" + queryEncode(token));
    // A 503 says nothing about the token, so it is kept as after a network error, with the id
    // taken from account_ for want of an answer; a 401 goes on to forgetToken.
    if (response.isNetworkError || response.responseCode >= 500) {
        token_ = AccessToken{token, account_.id, grantedPermissions()};
        co_return;
    }
    const auto texts = response.isHttpError ? std::nullopt : textsOf(response.text);
    if (!texts || !texts->count("id")) {
        forgetToken();
        co_return;
    }
    token_ = AccessToken{token, texts->at("id"), grantedPermissions()};
}

void StandInSocialNetwork::keepToken() {
    if (tokenFile_.empty() || !token_) return;
    try {
        engine::writeOwnerOnlyFile(tokenFile_, token_->tokenString + "\n");
    } catch (const std::runtime_error& e) {
        engine_.log().warning(std::string("The social network's sign-in is not kept for the next start: ") + e.what());
    }
}

void StandInSocialNetwork::forgetToken() {
    token_.reset();
    // The error_code overload reports failure without throwing, so a file that is already gone or
    // cannot be removed is passed over.
    std::error_code ignored;
    if (!tokenFile_.empty()) std::filesystem::remove(tokenFile_, ignored);
}

void StandInSocialNetwork::activateApp() { engine_.log().info("Social network: app activated"); }

engine::Routine StandInSocialNetwork::logInWithReadPermissions(std::vector<std::string> permissions,
                                                               LoginResult& result) {
    const auto response = co_await engine_.web().get(graphUrl_ + "/token?id=" + queryEncode(account_.id) +
                                                      "&secret=" + queryEncode(account_.secret) +
                                                      "&name=" + queryEncode(account_.name));
    const auto texts = response.isNetworkError || response.isHttpError ? std::nullopt : textsOf(response.text);
    if (!texts || !texts->count("token") || !texts->count("id")) {
        result.cancelled = true;
        // A 200 answer that is not a JSON object leaves texts empty too, so it is reported as HTTP
        // 200 followed by the body.
        result.error = texts ? "the stand-in's answer has no token" : failureOf(response);
        co_return;
    }
    token_ = AccessToken{texts->at("token"), texts->at("id"), std::move(permissions)};
    keepToken();
}

engine::Routine StandInSocialNetwork::api(std::string query, GraphResult& result) {
    if (!token_) {
        result.error = "not signed in";
        co_return;
    }
    // The query "/me?fields=name,email" already has a ?, so the token follows an &; a bare "/me"
    // would get a ?.
    const char separator = query.find('?') == std::string::npos ? '?' : '&';
    const auto response =
        co_await engine_.web().get(graphUrl_ + query + separator + "access_token=" + queryEncode(token_->tokenString));
    // Filled before the error check so that a caller can log the body along with the error.
    result.rawResult = response.text;
    if (response.isNetworkError || response.isHttpError) {
        result.error = failureOf(response);
        co_return;
    }
    if (auto texts = textsOf(response.text)) result.resultDictionary = std::move(*texts);
    else result.error = "the answer is not a JSON object";
}

void StandInSocialNetwork::logAppEvent(const std::string& eventName) {
    engine_.log().info("Social network app event: " + eventName);
}

}  // namespace QuorvexUtilities::Social
