#pragma once
// A thin layer over one SQLite connection: prepared statements kept for
// reuse, errors as exceptions, write transactions that roll back unless
// committed.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    // The primary SQLite result code.
    int code() const { return code_; }
    // The file is not a database or its content is damaged.
    bool isDamage() const;
    // A database in a format this SQLite cannot read.
    bool isUnknownFormat() const;

private:
    int code_;
};

class SqliteDatabase {
public:
    // `flags` as for sqlite3_open_v2; a busy database is waited for up to
    // `busyTimeoutMs` before a statement fails.
    SqliteDatabase(const std::string& file, int flags, int busyTimeoutMs);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void exec(const char* sql);
    // The first column of the first row as text, empty without a row.
    std::string queryText(const char* sql);
    sqlite3* handle() const { return db_; }
    sqlite3_stmt* prepared(const char* sql);
    [[noreturn]] void fail(int code) const;

private:
    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> statements_;
};

// One use of a prepared statement; resets it when done.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, int64_t value);
    SqliteStatement& bindBlob(int index, const void* data, size_t size);
    SqliteStatement& bindBlob(int index, std::string_view bytes) {
        return bindBlob(index, bytes.data(), bytes.size());
    }
    SqliteStatement& bindText(int index, const char* text);
    // True while there is a row to read.
    bool step();
    int64_t integer(int column) const;
    std::string_view blob(int column) const;

private:
    SqliteDatabase& db_;
    sqlite3_stmt* statement_;
};

// BEGIN IMMEDIATE: takes the write lock at once, so that two writers wait
// for each other instead of failing midway.
class SqliteWriteTransaction {
public:
    explicit SqliteWriteTransaction(SqliteDatabase& db);
    ~SqliteWriteTransaction();
    void commit();

private:
    SqliteDatabase& db_;
    bool done_ = false;
};
