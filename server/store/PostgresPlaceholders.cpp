#include "server/store/PostgresConnection.h"

#include <algorithm>

namespace server::detail {

PostgresSql toPostgresPlaceholders(std::string_view sql) {
    PostgresSql out;
    out.text.reserve(sql.size() + 8);
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote) quote = 0;  // a doubled quote closes and opens again: same result
            out.text.push_back(c);
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out.text.push_back(c);
            continue;
        }
        if (c != '?') {
            out.text.push_back(c);
            continue;
        }
        int number = 0;
        std::size_t j = i + 1;
        while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9') number = number * 10 + (sql[j++] - '0');
        // As in SQLite, a bare ? is one more than the largest number so far.
        if (j == i + 1) number = out.parameters + 1;
        out.parameters = std::max(out.parameters, number);
        out.text += "$" + std::to_string(number);
        i = j - 1;
    }
    return out;
}

}  // namespace server::detail
