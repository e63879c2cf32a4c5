#pragma once
// The one list of the settings: for each table its keys, the check its values must pass and, for
// a secret, the environment variable that may also give it. Loading, checking and describing all
// walk this list, so a setting is added here (and documented in config/settings.toml) only.

#include "app/settings/Settings.h"

namespace app::fields {

enum class Check {
    none,
    nonEmpty,     // a string with text
    port,         // 1 to 65535
    nonNegative,  // 0 or more
    positive,     // more than 0
    scheme,       // "http" or "https"
    httpUrl,      // http:// or https:// with a host
    wsUrl,        // ws:// or wss:// with a host
    iceServers,   // each stun:, turn: or turns:
    folder,       // a folder; a relative one is taken from the folder of the file that sets it
};

struct Field {
    constexpr Field(const char* name, Check valueCheck = Check::none, const char* variable = nullptr)
        : key(name), check(valueCheck), secretVariable(variable) {}
    const char* key;
    Check check;
    const char* secretVariable;  // set for a secret: never shown, and also read from this variable

    [[nodiscard]] constexpr bool secret() const { return secretVariable != nullptr; }
};

// Calls visitor.table(name) before each table's fields, then visitor(field, value) for each of
// them, in the order of config/settings.toml. `S` is Settings or const Settings.
template <typename S, typename Visitor>
void visit(S& s, Visitor& v) {
    v.table("server");
    v(Field("isProduction"), s.server.isProduction);
    v(Field("protocole", Check::scheme), s.server.protocole);
    v(Field("productionUrl", Check::nonEmpty), s.server.productionUrl);
    v(Field("productionPort", Check::port), s.server.productionPort);
    v(Field("productionKey", Check::none, "ZEMBRIK_PRODUCTION_KEY"), s.server.productionKey);
    v(Field("developmentUrl", Check::nonEmpty), s.server.developmentUrl);
    v(Field("developmentPort", Check::port), s.server.developmentPort);
    v(Field("developmentKey", Check::none, "ZEMBRIK_DEVELOPMENT_KEY"), s.server.developmentKey);
    v(Field("connectTimeout", Check::positive), s.server.connectTimeout);

    v.table("startup");
    v(Field("serverSelectionUrl", Check::httpUrl), s.startup.serverSelectionUrl);
    v(Field("versionUrl", Check::httpUrl), s.startup.versionUrl);
    v(Field("loadingTime", Check::nonNegative), s.startup.loadingTime);

    v.table("scenes");
    v(Field("splash", Check::nonEmpty), s.scenes.splash);
    v(Field("onBoarding", Check::nonEmpty), s.scenes.onBoarding);
    v(Field("mainMenu", Check::nonEmpty), s.scenes.mainMenu);
    v(Field("game", Check::nonEmpty), s.scenes.game);
    v(Field("disconnect", Check::nonEmpty), s.scenes.disconnect);

    v.table("connection");
    v(Field("counterTimeOut", Check::nonNegative), s.connection.counterTimeOut);
    v(Field("reconnectTimer", Check::nonNegative), s.connection.reconnectTimer);
    v(Field("reconnectMaxAttempts", Check::nonNegative), s.connection.reconnectMaxAttempts);

    v.table("table");
    v(Field("turnDuration", Check::positive), s.table.turnDuration);
    v(Field("readyDelay", Check::nonNegative), s.table.readyDelay);
    v(Field("reportCooldown", Check::nonNegative), s.table.reportCooldown);
    v(Field("minBet", Check::positive), s.table.minBet);
    v(Field("maxBet", Check::positive), s.table.maxBet);
    v(Field("sliderStep", Check::positive), s.table.sliderStep);
    v(Field("animationTime", Check::nonNegative), s.table.animationTime);
    v(Field("delay", Check::nonNegative), s.table.delay);

    v.table("video");
    v(Field("iceServers", Check::iceServers), s.video.iceServers);
    v(Field("signallingUrl", Check::wsUrl), s.video.signallingUrl);
    v(Field("timeOut", Check::nonNegative), s.video.timeOut);
    v(Field("restartCheckTime", Check::nonNegative), s.video.restartCheckTime);
    v(Field("restartDelay", Check::nonNegative), s.video.restartDelay);

    v.table("wheel");
    v(Field("baseSpeed", Check::positive), s.wheel.baseSpeed);
    v(Field("fullSpinsAmount", Check::nonNegative), s.wheel.fullSpinsAmount);

    v.table("product");
    v(Field("supportUrl", Check::nonEmpty), s.product.supportUrl);
    v(Field("shareNote"), s.product.shareNote);

    v.table("social");
    v(Field("appId"), s.social.appId);
    v(Field("graphUrl", Check::httpUrl), s.social.graphUrl);

    v.table("analytics");
    v(Field("appId"), s.analytics.appId);
    v(Field("appKey", Check::none, "ZEMBRIK_ANALYTICS_KEY"), s.analytics.appKey);
    v(Field("eventsFile", Check::nonEmpty), s.analytics.eventsFile);

    v.table("push");
    v(Field("pushAppId"), s.push.pushAppId);
    v(Field("deliveryDelay", Check::nonNegative), s.push.deliveryDelay);

    v.table("assets");
    v(Field("root", Check::folder), s.assets.root);

    v.table("assets.pictures");
    v(Field("cards", Check::nonEmpty), s.assets.pictures.cards);
    v(Field("cardBack", Check::nonEmpty), s.assets.pictures.cardBack);
    v(Field("icons", Check::nonEmpty), s.assets.pictures.icons);
    v(Field("uNoImgTexture", Check::nonEmpty), s.assets.pictures.uNoImgTexture);
    v(Field("female", Check::nonEmpty), s.assets.pictures.female);
    v(Field("male", Check::nonEmpty), s.assets.pictures.male);
    v(Field("wheelIcon", Check::nonEmpty), s.assets.pictures.wheelIcon);
    v(Field("avatarPlaceholder", Check::nonEmpty), s.assets.pictures.avatarPlaceholder);

    v.table("assets.sounds");
    v(Field("dealClip", Check::nonEmpty), s.assets.sounds.dealClip);
    v(Field("betClip", Check::nonEmpty), s.assets.sounds.betClip);
    v(Field("foldClip", Check::nonEmpty), s.assets.sounds.foldClip);
    v(Field("challengeClip", Check::nonEmpty), s.assets.sounds.challengeClip);
    v(Field("offerClip", Check::nonEmpty), s.assets.sounds.offerClip);
    v(Field("acceptOfferClip", Check::nonEmpty), s.assets.sounds.acceptOfferClip);
    v(Field("winClip", Check::nonEmpty), s.assets.sounds.winClip);
    v(Field("spinningLoop", Check::nonEmpty), s.assets.sounds.spinningLoop);
    v(Field("victory", Check::nonEmpty), s.assets.sounds.victory);

    v.table("assets.fonts");
    v(Field("LTRFont", Check::nonEmpty), s.assets.fonts.LTRFont);
    v(Field("RTLFont", Check::nonEmpty), s.assets.fonts.RTLFont);

    v.table("assets.localization");
    v(Field("languagesJson", Check::nonEmpty), s.assets.localization.languagesJson);
    v(Field("ids", Check::nonEmpty), s.assets.localization.ids);
}

}  // namespace app::fields
