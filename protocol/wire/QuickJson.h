#pragma once
// A fast reader for the JSON the backend sends: it builds the same tree as the full parser for
// every text it takes, and gives up (false) on anything it is not sure of — \u escapes, integers
// past 18 digits, numbers out of a double's range, deep nesting, a byte-order mark — as well as
// on every malformed text, so that the full parser decides those and words their errors.

#include "protocol/wire/JsonValue.h"

#include <string_view>

namespace QuorvexUtilities::ServerLink::wire::detail {

// On false, `out` holds a partial tree, to be thrown away.
bool readQuickly(std::string_view text, JsonValue& out);

}  // namespace QuorvexUtilities::ServerLink::wire::detail
