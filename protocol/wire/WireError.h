#pragma once

#include <stdexcept>

namespace QuorvexUtilities::ServerLink::wire {

// A record that cannot be written as JSON, or a text that cannot be read as the record asked
// for. The message starts with the path of the offending value, e.g.
// "TableInfo.list_players[1].balance: expected a number, got a string".
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace QuorvexUtilities::ServerLink::wire
