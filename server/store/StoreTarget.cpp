/*
 * Tells a PostgreSQL target from a file path by its scheme prefix, and describes either one for
 * the log from a few chosen fields.
 */
#include "server/store/StoreTarget.h"

#include <libpq-fe.h>

#include <memory>

namespace server {

std::optional<std::string> postgresConnectionString(std::string_view target) {
    for (const std::string_view scheme : {"postgresql:", "postgres:"}) {
        if (!target.starts_with(scheme)) continue;
        const std::string_view rest = target.substr(scheme.size());
        if (rest.starts_with("//")) return std::string(target);  // a URI, as libpq reads it
        // "postgres:host=db1 dbname=game" comes back as "host=db1 dbname=game", since libpq knows
        // the scheme only in its URI form.
        return std::string(rest);
    }
    return std::nullopt;
}

std::string describeStoreTarget(std::string_view target) {
    const auto conninfo = postgresConnectionString(target);
    if (!conninfo) return std::string(target);
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(conninfo->c_str(), &error),
                                                                             &PQconninfoFree);
    // libpq allocates the message, so PQfreemem must release it; its text is not passed on.
    if (error) PQfreemem(error);
    if (!options) return "PostgreSQL (a connection string libpq cannot read)";
    std::string host, port, dbname;
    // The array ends at an entry with a null keyword, and an option that was not given has a null
    // val.
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
        const std::string_view key = o->keyword;
        const std::string value = o->val ? o->val : "";
        if (key == "host") host = value;
        if (key == "port") port = value;
        if (key == "dbname") dbname = value;
    }
    std::string where = host.empty() ? "the default socket" : host;
    if (!port.empty()) where += ":" + port;
    return "PostgreSQL database " + (dbname.empty() ? std::string("(default)") : dbname) + " on " + where;
}

}  // namespace server
