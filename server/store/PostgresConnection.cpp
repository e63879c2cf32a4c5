/*
 * Runs SQL over libpq, with one cached PostgresCursor per statement text. A cursor collects its
 * parameters as text, sends them on the first step() and then walks the result held in memory
 * until reset(). Before a statement runs, live() makes sure of the connection and the sole role;
 * after a failure, noteFailure() decides whether a transaction was lost with it. session_ tells a
 * cursor when its server-side statement is gone, and brokenTransaction_ blocks everything but a
 * prepared ROLLBACK.
 */
#include "server/store/PostgresConnection.h"

#include "server/store/Database.h"
#include "server/store/StoreTarget.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace server::detail {

namespace {

constexpr Oid kByteaOid = 17;

// SQLSTATE class 23 is an integrity constraint violation, so 23505 (a duplicate key) becomes
// SQLITE_CONSTRAINT and other classes SQLITE_ERROR. The message is copied before the throw,
// because the caller frees `result` while unwinding.
[[noreturn]] void failWith(PGresult* result, pg_conn* conn, const std::string& during) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    const bool constraint = state && state[0] == '2' && state[1] == '3';
    throw DatabaseError(constraint ? SQLITE_CONSTRAINT : SQLITE_ERROR, during + ": " + message);
}

// By default libpq prints notices to stderr, such as the one CREATE TABLE IF NOT EXISTS gives for
// a table that exists.
void ignoreNotice(void*, const char*) {}

}  // namespace

class PostgresCursor : public Cursor {
public:
    // Members are set in declaration order: sql_ reads `sql` before original_ moves it away, and
    // params_ is sized from sql_. Reordering the fields would break both.
    PostgresCursor(PostgresConnection& connection, std::string sql, std::string name)
        : connection_(connection), sql_(toPostgresPlaceholders(sql)), original_(std::move(sql)), name_(std::move(name)),
          params_(static_cast<std::size_t>(sql_.parameters)) {}
    ~PostgresCursor() override { PQclear(result_); }
    PostgresCursor(const PostgresCursor&) = delete;
    PostgresCursor& operator=(const PostgresCursor&) = delete;

    void bindInt64(int index, std::int64_t value) override { slot(index) = std::to_string(value); }
    void bindDouble(int index, double value) override {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        slot(index) = text;
    }
    void bindText(int index, std::string_view text) override {
        // Parameters travel as C strings, and PostgreSQL's text holds no NUL: refuse rather than cut.
        if (text.find('\0') != std::string_view::npos) {
            throw DatabaseError(SQLITE_MISMATCH, "bind: text with a NUL character");
        }
        slot(index) = std::string(text);
    }
    void bindNull(int index) override { slot(index).reset(); }

    // The first call runs the statement, and each call moves one row on. With 3 rows, row_ goes
    // from -1 to 0, 1 and 2, and the fourth call returns false; a command without rows returns
    // false at once.
    bool step() override {
        if (!result_) execute();
        return ++row_ < PQntuples(result_);
    }
    // Needed before the statement can run again, since step() executes only when there is no
    // result. It also drops the bindings, and a parameter left unbound is sent as NULL.
    void reset() override {
        PQclear(result_);
        result_ = nullptr;
        row_ = -1;
        for (auto& param : params_) param.reset();
    }
    [[nodiscard]] bool busy() const override { return result_ != nullptr; }

    [[nodiscard]] bool isNull(int column) const override { return PQgetisnull(result_, row_, column) != 0; }
    [[nodiscard]] std::int64_t int64(int column) const override {
        // Sums come back as numeric; whole coins print without a fraction.
        return std::strtoll(PQgetvalue(result_, row_, column), nullptr, 10);
    }
    [[nodiscard]] double real(int column) const override { return std::strtod(PQgetvalue(result_, row_, column), nullptr); }
    [[nodiscard]] std::string text(int column) const override {
        return std::string(PQgetvalue(result_, row_, column),
                           static_cast<std::size_t>(PQgetlength(result_, row_, column)));
    }
    [[nodiscard]] std::string blob(int column) const override {
        if (PQftype(result_, column) != kByteaOid) return text(column);
        std::size_t length = 0;
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row_, column)), &length);
        if (!bytes) return {};
        std::string out(reinterpret_cast<const char*>(bytes), length);
        PQfreemem(bytes);
        return out;
    }

private:
    std::optional<std::string>& slot(int index) {
        if (index < 1 || index > static_cast<int>(params_.size())) {
            throw DatabaseError(SQLITE_RANGE, "bind: no parameter " + std::to_string(index));
        }
        return params_[static_cast<std::size_t>(index - 1)];
    }

    void execute() {
        // Asked before live(), which throws as long as the transaction is marked broken. The empty
        // result makes step() return false, as a real ROLLBACK would.
        if (connection_.absorbRollback(original_)) {
            result_ = PQmakeEmptyPGresult(nullptr, PGRES_COMMAND_OK);
            return;
        }
        pg_conn* conn = connection_.live();
        // Read before the statement runs: once the connection is lost, libpq reports this status
        // as unknown.
        const bool wasInTransaction = PQtransactionStatus(conn) != PQTRANS_IDLE;
        // preparedIn_ starts at 0 and session_ at 1, so the first run prepares. After a reconnect
        // session_ is 2 and the new server session knows no statement by this name, so it is
        // prepared again.
        if (preparedIn_ != connection_.session()) {
            PGresult* prepared = PQprepare(conn, name_.c_str(), sql_.text.c_str(), sql_.parameters, nullptr);
            if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
                connection_.noteFailure(wasInTransaction);
                const std::unique_ptr<PGresult, decltype(&PQclear)> held(prepared, &PQclear);
                failWith(prepared, conn, "prepare");
            }
            PQclear(prepared);
            preparedIn_ = connection_.session();
        }
        std::vector<const char*> values(params_.size());
        for (std::size_t i = 0; i < params_.size(); ++i) values[i] = params_[i] ? params_[i]->c_str() : nullptr;
        PGresult* result =
            PQexecPrepared(conn, name_.c_str(), sql_.parameters, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            connection_.noteFailure(wasInTransaction);
            const std::unique_ptr<PGresult, decltype(&PQclear)> held(result, &PQclear);
            failWith(result, conn, "step");
        }
        const char* tuples = PQcmdTuples(result);
        std::int64_t changed = 0;
        if (tuples && *tuples) std::from_chars(tuples, tuples + std::char_traits<char>::length(tuples), changed);
        connection_.noteChanges(changed);
        result_ = result;
        row_ = -1;
    }

    PostgresConnection& connection_;
    PostgresSql sql_;
    std::string original_;
    std::string name_;
    std::vector<std::optional<std::string>> params_;
    std::uint64_t preparedIn_ = 0;
    PGresult* result_ = nullptr;
    int row_ = -1;
};

PostgresConnection::PostgresConnection(const std::string& conninfo) : where_(describeStoreTarget("postgres:" + conninfo)) {
    conn_ = PQconnectdb(conninfo.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!message.empty() && message.back() == '\n') message.pop_back();
        // The destructor does not run when a constructor throws, so the connection is freed here,
        // after its message was copied.
        PQfinish(conn_);
        conn_ = nullptr;
        throw DatabaseError(SQLITE_CANTOPEN, "cannot open the " + where_ + ": " + message);
    }
    PQsetNoticeProcessor(conn_, &ignoreNotice, nullptr);
}

PostgresConnection::~PostgresConnection() {
    cache_.clear();
    PQfinish(conn_);
}

pg_conn* PostgresConnection::live() {
    if (brokenTransaction_) {
        throw DatabaseError(SQLITE_ERROR, "the connection to the " + where_ + " was lost inside a transaction");
    }
    // libpq notices a loss only when a call fails, so the statement that meets it fails and the
    // next one reopens the connection here.
    if (PQstatus(conn_) != CONNECTION_OK) {
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) {
            std::string message = PQerrorMessage(conn_);
            while (!message.empty() && message.back() == '\n') message.pop_back();
            throw DatabaseError(SQLITE_CANTOPEN, "cannot reach the " + where_ + ": " + message);
        }
        PQsetNoticeProcessor(conn_, &ignoreNotice, nullptr);
        ++session_;
        soleHeld_ = false;
    }
    // The server released the advisory lock with the lost session. It is taken again before the
    // statement runs, so a process that lost its role to another cannot go on writing.
    if (soleKey_ && !soleHeld_ && !trySole(*soleKey_)) {
        throw DatabaseError(SQLITE_BUSY, "another backend process took the " + soleRole_ + " role of the " + where_);
    }
    return conn_;
}

// Uses libpq directly, because a cursor would call live(), which calls this. pg_try_advisory_lock
// answers at once, and a failed query counts as not held.
bool PostgresConnection::trySole(std::int64_t key) {
    const std::string text = std::to_string(key);
    const char* values[] = {text.c_str()};
    PGresult* result = PQexecParams(conn_, "SELECT pg_try_advisory_lock($1::bigint)", 1, nullptr, values, nullptr, nullptr, 0);
    soleHeld_ = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1 &&
                std::string_view(PQgetvalue(result, 0, 0)) == "t";
    PQclear(result);
    return soleHeld_;
}

bool PostgresConnection::holdSole(std::int64_t key, const std::string& role, std::chrono::milliseconds patience) {
    // The call to live() below must not insist on a role held earlier.
    soleKey_.reset();
    const auto until = std::chrono::steady_clock::now() + patience;
    while (true) {
        live();  // a lost connection comes back first
        if (trySole(key)) {
            soleKey_ = key;
            soleRole_ = role;
            return true;
        }
        // Checked after the try, so a patience of 0 still tries once. With 120 ms and quick
        // answers, the tries come at about 0, 50, 100 and 150 ms.
        if (std::chrono::steady_clock::now() >= until) return false;
        // The session of a process killed a moment ago ends as soon as the server notices.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void PostgresConnection::noteFailure(bool wasInTransaction) {
    // A statement that fails on a live connection leaves the transaction open on the server, and a
    // loss outside one needs only a reconnect, so both conditions must hold.
    if (PQstatus(conn_) != CONNECTION_OK && wasInTransaction) brokenTransaction_ = true;
}

bool PostgresConnection::absorbRollback(std::string_view sql) {
    if (!brokenTransaction_) return false;
    if (sql != "ROLLBACK") return false;
    brokenTransaction_ = false;
    return true;
}

// The same text gives the same cursor, so it has to be reset before its next use.
Cursor& PostgresConnection::prepare(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        // The first distinct text is named z1, the second z2; names stay unique because entries
        // leave the cache only when the connection is destroyed.
        const std::string name = "z" + std::to_string(cache_.size() + 1);
        it = cache_.emplace(std::string(sql), std::make_unique<PostgresCursor>(*this, std::string(sql), name)).first;
    }
    return *it->second;
}

// PQexec accepts several statements in one string and returns the last result. A broken
// transaction cannot be ended here, since only cursors ask absorbRollback().
void PostgresConnection::execScript(const char* sql) {
    pg_conn* conn = live();
    const bool wasInTransaction = PQtransactionStatus(conn) != PQTRANS_IDLE;
    PGresult* result = PQexec(conn, sql);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        noteFailure(wasInTransaction);
        const std::unique_ptr<PGresult, decltype(&PQclear)> held(result, &PQclear);
        failWith(result, conn, "exec");
    }
    PQclear(result);
}

// A failed or broken transaction still counts, since it still needs a ROLLBACK.
bool PostgresConnection::inTransaction() const {
    return brokenTransaction_ || PQtransactionStatus(conn_) == PQTRANS_INTRANS ||
           PQtransactionStatus(conn_) == PQTRANS_INERROR;
}

std::span<const char* const> PostgresConnection::migrations() const { return postgresMigrations(); }

// A database without the table gets it here and reports version 0.
int PostgresConnection::schemaVersion() {
    execScript("CREATE TABLE IF NOT EXISTS schema_version (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL)");
    Cursor& version = prepare("SELECT version FROM schema_version WHERE id = 1");
    const int current = version.step() ? static_cast<int>(version.int64(0)) : 0;
    version.reset();
    return current;
}

void PostgresConnection::recordSchemaVersion(int version) {
    Cursor& record = prepare(
        "INSERT INTO schema_version (id, version) VALUES (1, ?1) ON CONFLICT (id) DO UPDATE SET version = excluded.version");
    record.bindInt64(1, version);
    record.step();
    record.reset();
}

}  // namespace server::detail
