// zembrik-server: the local backend. Prints "listening on HOST:PORT" once ready, logs to stderr,
// stops cleanly on SIGTERM or SIGINT.

#include "server/app/Server.h"
#include "server/module/ServerOptions.h"

#include <cstdlib>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    using namespace server;
    // A variable set to an empty text counts as unset, so the server then starts as if it were
    // missing.
    Environment environment;
    if (const char* key = std::getenv("ZEMBRIK_SERVER_KEY"); key && *key) environment.serverKey = key;
    if (const char* secret = std::getenv("ZEMBRIK_TOKEN_SECRET"); secret && *secret) environment.tokenSecret = secret;
    auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc), environment);
    // Help and a refused command line both come back without options, so help has to be tested
    // first.
    if (parsed.help) {
        std::cout << usage();
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "zembrik-server: " << parsed.error << "\n" << "run zembrik-server --help for the options\n";
        return 2;
    }
    parsed.options->log = &std::cerr;
    try {
        Server server(std::move(*parsed.options));
        // Signals are hooked before the ready line is printed, so a SIGTERM sent as soon as a
        // caller reads it already stops cleanly; endl flushes the line even into a pipe.
        server.stopOnSignals();
        std::cout << "listening on " << server.address() << std::endl;
        server.run();
    } catch (const std::exception& error) {
        std::cerr << "zembrik-server: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
