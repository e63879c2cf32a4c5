#pragma once
// Where NetworkManager finds the game backend: the production and the development server, and
// how long opening the realtime socket may take.

#include "engine/SettingsFields.h"

#include <string>

struct ServerSettings {
    bool isProduction = false;  // the server in use when the app starts
    std::string protocole = "http";  // spelling kept: the name other code and tools know it by
    std::string productionUrl = "127.0.0.1";
    int productionPort = 7350;
    std::string productionKey = "defaultkey";
    std::string developmentUrl = "127.0.0.1";
    int developmentPort = 7350;
    std::string developmentKey = "defaultkey";
    double connectTimeout = 60;  // seconds
    bool operator==(const ServerSettings&) const = default;

    static constexpr auto fields() {
        using namespace engine::settings;
        using S = ServerSettings;
        return std::tuple{field("isProduction", &S::isProduction),
                          field("protocole", &S::protocole, Check::scheme),
                          field("productionUrl", &S::productionUrl, Check::nonEmpty),
                          field("productionPort", &S::productionPort, Check::port),
                          secret("productionKey", &S::productionKey, "ZEMBRIK_PRODUCTION_KEY"),
                          field("developmentUrl", &S::developmentUrl, Check::nonEmpty),
                          field("developmentPort", &S::developmentPort, Check::port),
                          secret("developmentKey", &S::developmentKey, "ZEMBRIK_DEVELOPMENT_KEY"),
                          field("connectTimeout", &S::connectTimeout, Check::positive)};
    }
};
