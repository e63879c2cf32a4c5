#pragma once
// Everything a server module needs, built once by Server and handed to each module's install
// function. Every piece is used on the event loop's thread only (EventLoop::post is the way in
// from elsewhere).

#include "server/module/ServerOptions.h"

#include <functional>
#include <vector>

namespace server {

class Accounts;
class EventLoop;
class Database;
class Friends;
class GamesPlatform;
class HttpRoutes;
class Presence;
class Profiles;
struct RateLimits;
class RequestAuth;
struct SessionEnds;
class Rng;
class RpcRegistry;
class ServerClock;
class ServerLog;
class SessionTokens;
class SocialNetwork;
struct TableSeats;
class Timers;
class UserKeys;

struct ServerContext {
    const ServerOptions& options;
    EventLoop& loop;
    ServerLog& log;
    ServerClock& clock;
    Timers& timers;
    Rng& rng;
    Database& db;
    SessionTokens& tokens;
    RequestAuth& auth;
    RpcRegistry& rpcs;
    HttpRoutes& routes;
    Presence& presence;
    Accounts& accounts;
    Friends& friends;
    SocialNetwork& social;
    GamesPlatform& platform;
    Profiles& profiles;
    // Run in order when the server stops, before the sockets close (cancel timers, settle
    // state). Add from install functions.
    std::vector<std::function<void()>>& shutdownHooks;
    RateLimits& rateLimits;
    TableSeats& seats;
    SessionEnds& sessionEnds;
    // Users by number, for what every move looks up (the ledger, the tables, the sockets).
    UserKeys& userKeys;
};

}  // namespace server
