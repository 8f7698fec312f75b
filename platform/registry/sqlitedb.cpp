/*
 * Runs SQL on one SQLite connection and turns failing result codes into SqliteError.
 * SqliteDatabase owns the connection and a cache of prepared statements; a SqliteStatement borrows
 * one of them, binds, steps and reads, then resets it for the next use. The database must
 * therefore outlive its statements and transactions.
 */
#include "platform/registry/sqlitedb.h"

#include <sqlite3.h>

bool SqliteError::isDamage() const {
    // The code compares equal only because it was cut to its low byte when thrown: 267, an
    // extended form of SQLITE_CORRUPT, becomes 11.
    return code_ == SQLITE_CORRUPT || code_ == SQLITE_NOTADB;
}

bool SqliteError::isUnknownFormat() const {
    // SQLite gives no code of its own for this.
    return code_ == SQLITE_ERROR && std::string_view(what()) == "unsupported file format";
}

SqliteDatabase::SqliteDatabase(const std::string& file, int flags, int busyTimeoutMs) {
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails. Its message is copied before
        // the close frees it, and the close is needed here because the destructor does not run
        // when a constructor throws.
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(rc & 0xFF, message);
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

SqliteDatabase::~SqliteDatabase() {
    // Statements go first, since sqlite3_close refuses a connection that still has some.
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqliteDatabase::fail(int code) const {
    // The message is that of the connection's latest call, so call this before making another one.
    throw SqliteError(code & 0xFF, sqlite3_errmsg(db_));
}

void SqliteDatabase::exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

std::string SqliteDatabase::queryText(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    std::string text;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        auto* t = sqlite3_column_text(statement, 0);
        text = t ? reinterpret_cast<const char*>(t) : "";
    }
    // Finalized before the check, as fail throws and would leak the statement; the text was
    // already copied out.
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(rc);
    return text;
}

sqlite3_stmt* SqliteDatabase::prepared(const char* sql) {
    // The key is the pointer, not the text it points to. Pass string literals or other text that
    // keeps its address and content.
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    statements_.emplace(sql, statement);
    return statement;
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql)
    : db_(db), statement_(db.prepared(sql)) {}

SqliteStatement::~SqliteStatement() {
    // Without the reset, the next user could not bind; without the clearing, it would inherit old
    // values.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
    // Parameters count from 1, whereas result columns count from 0.
    int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK)
        db_.fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, const void* data, size_t size) {
    // A null pointer would bind NULL; an empty value is a blob of length 0.
    int rc = size == 0 ? sqlite3_bind_zeroblob(statement_, index, 0)
                       : sqlite3_bind_blob64(statement_, index, data, size, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        db_.fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, const char* text) {
    int rc = sqlite3_bind_text(statement_, index, text, -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        db_.fail(rc);
    return *this;
}

bool SqliteStatement::step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        db_.fail(rc);
    return false;
}

int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string_view SqliteStatement::blob(int column) const {
    // The view points into SQLite's memory and ends with the next step or reset, so copy what must
    // last. NULL and an empty blob both give an empty view.
    const void* data = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return data ? std::string_view(static_cast<const char*>(data), size_t(size))
                : std::string_view();
}

SqliteWriteTransaction::SqliteWriteTransaction(SqliteDatabase& db) : db_(db) {
    // If this throws, the destructor does not run, so nothing is rolled back that never began.
    db_.exec("BEGIN IMMEDIATE");
}

SqliteWriteTransaction::~SqliteWriteTransaction() {
    // Calls SQLite directly and ignores the result, because exec could throw while another
    // exception is unwinding.
    if (!done_)
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteWriteTransaction::commit() {
    db_.exec("COMMIT");
    // Reached only after COMMIT succeeded; a failed one leaves the rollback to the destructor.
    done_ = true;
}
