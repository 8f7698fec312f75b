#include "platform/registry/hive.h"

#include "platform/registry/keyname.h"
#include "platform/registry/registry.h"
#include "platform/registry/sqlitedb.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kBusyTimeoutMs = 10000;
// The change log keeps this many entries at least; it is trimmed every
// kTrimPeriod changes.
constexpr int64_t kChangesKept = 4096;
constexpr int64_t kTrimPeriod = 256;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER,
  name BLOB NOT NULL,
  fold BLOB NOT NULL,
  written INTEGER NOT NULL,
  UNIQUE(parent, fold));
CREATE TABLE IF NOT EXISTS vals(
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  fold BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, fold));
CREATE TABLE IF NOT EXISTS changes(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  path BLOB NOT NULL,
  kinds INTEGER NOT NULL,
  subtree INTEGER NOT NULL);
INSERT OR IGNORE INTO keys(id, parent, name, fold, written) VALUES(1, NULL, x'', x'', 0);
)";

constexpr const char* kSubtree = "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL "
                                 "SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) ";

// Names are stored as big-endian UTF-16 so that byte order is name order.
std::string toBlob(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(char(unit >> 8));
        bytes.push_back(char(unit & 0xFF));
    }
    return bytes;
}

std::u16string fromBlob(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t((uint8_t(bytes[i]) << 8) | uint8_t(bytes[i + 1])));
    return text;
}

int64_t nowAsFileTime() {
    using namespace std::chrono;
    constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;
    auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
    return kUnixEpochAsFileTime + sinceEpoch.count() / 100;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.string() + suffix);
}

// Holds an exclusive lock on the hive's lock file, so that processes that
// find the same damaged file move it aside only once.
class RecoveryLock {
public:
    explicit RecoveryLock(const std::filesystem::path& file)
        : fd_(::open(withSuffix(file, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0)
            flock(fd_, LOCK_EX);
    }
    ~RecoveryLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RecoveryLock(const RecoveryLock&) = delete;
    RecoveryLock& operator=(const RecoveryLock&) = delete;

private:
    int fd_;
};

} // namespace

Hive::Hive(std::filesystem::path file) : file_(std::move(file)) {
    std::lock_guard lock(mutex_);
    open();
}

Hive::~Hive() = default;

template <typename Result, typename Operation>
Result Hive::run(Result failure, Operation operation) {
    std::lock_guard lock(mutex_);
    try {
        if (reopen_) {
            reopen_ = false;
            open();
        }
        return operation();
    } catch (const SqliteError& e) {
        if (e.isDamage()) {
            std::fprintf(stderr, "registry: the hive file %s is damaged (%s)\n", file_.c_str(),
                         e.what());
            reopen_ = true;
        }
        return failure;
    }
}

void Hive::open() {
    db_.reset();
    try {
        openFile();
    } catch (const SqliteError& e) {
        bool unreadable = e.code() == SQLITE_CANTOPEN && std::filesystem::exists(file_);
        if (e.isDamage() || unreadable)
            recover(e.what());
        else
            openInMemory(e.what());
    }
}

void Hive::openFile() {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    db_ = std::make_unique<SqliteDatabase>(
        file_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
        kBusyTimeoutMs);
    db_->queryText("PRAGMA journal_mode=WAL");
    // Each commit stays atomic; only the newest ones may be lost to a power cut.
    db_->exec("PRAGMA synchronous=NORMAL");
    std::string check = db_->queryText("PRAGMA quick_check");
    if (check != "ok")
        throw SqliteError(SQLITE_CORRUPT, check);
    SqliteWriteTransaction transaction(*db_);
    makeSchema();
    transaction.commit();
}

void Hive::makeSchema() {
    db_->exec(kSchema);
    // Every hive has Software from the start, as on Windows.
    SqliteStatement software(*db_, "INSERT OR IGNORE INTO keys(parent, name, fold, written) "
                                   "VALUES(1, ?, ?, ?)");
    software.bindBlob(1, toBlob(u"Software")).bindBlob(2, toBlob(u"SOFTWARE"));
    software.bind(3, nowAsFileTime()).step();
}

void Hive::recover(const std::string& reason) {
    db_.reset();
    RecoveryLock lock(file_);
    try {
        // Another process may have made a fresh hive meanwhile.
        openFile();
        return;
    } catch (const SqliteError&) {
        db_.reset();
    }
    std::filesystem::path aside = withSuffix(file_, ".damaged-" + timestamp());
    for (int n = 2; std::filesystem::exists(aside); ++n)
        aside = withSuffix(file_, ".damaged-" + timestamp() + "-" + std::to_string(n));
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    if (error) {
        openInMemory(reason + "; it cannot be moved aside: " + error.message());
        return;
    }
    // A log left beside the fresh file would be replayed into it.
    std::filesystem::path log = withSuffix(file_, "-wal");
    if (std::filesystem::exists(log, error)) {
        std::filesystem::rename(log, withSuffix(aside, "-wal"), error);
        if (error)
            std::filesystem::remove(log, error);
    }
    std::filesystem::remove(withSuffix(file_, "-shm"), error);
    std::fprintf(stderr,
                 "registry: the hive file %s could not be read (%s); it was moved to %s and a "
                 "new, empty hive was made in its place\n",
                 file_.c_str(), reason.c_str(), aside.c_str());
    try {
        openFile();
    } catch (const SqliteError& e) {
        openInMemory(e.what());
    }
}

void Hive::openInMemory(const std::string& reason) {
    std::fprintf(stderr,
                 "registry: cannot use the hive file %s (%s); settings are kept in memory "
                 "until the program ends\n",
                 file_.c_str(), reason.c_str());
    db_ = std::make_unique<SqliteDatabase>(
        ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, 0);
    makeSchema();
}

bool Hive::keyExists(int64_t key) {
    SqliteStatement query(*db_, "SELECT 1 FROM keys WHERE id = ?");
    return query.bind(1, key).step();
}

int64_t Hive::findSubkey(int64_t parent, const std::u16string& folded) {
    SqliteStatement query(*db_, "SELECT id FROM keys WHERE parent = ? AND fold = ?");
    query.bind(1, parent).bindBlob(2, toBlob(folded));
    return query.step() ? query.integer(0) : 0;
}

std::u16string Hive::pathOf(int64_t key) {
    SqliteStatement query(*db_, "WITH RECURSIVE up(id, parent, fold, depth) AS ("
                                "SELECT id, parent, fold, 0 FROM keys WHERE id = ? UNION ALL "
                                "SELECT k.id, k.parent, k.fold, up.depth + 1 "
                                "FROM keys k JOIN up ON k.id = up.parent) "
                                "SELECT fold FROM up WHERE parent IS NOT NULL "
                                "ORDER BY depth DESC");
    query.bind(1, key);
    std::u16string path;
    while (query.step()) {
        if (!path.empty())
            path += u'\\';
        path += fromBlob(query.blob(0));
    }
    return path;
}

void Hive::logChange(int64_t key, DWORD kinds, bool subtree) {
    SqliteStatement insert(*db_, "INSERT INTO changes(path, kinds, subtree) VALUES(?, ?, ?)");
    insert.bindBlob(1, toBlob(pathOf(key))).bind(2, kinds).bind(3, subtree ? 1 : 0);
    insert.step();
    int64_t sequence = sqlite3_last_insert_rowid(db_->handle());
    if (sequence % kTrimPeriod == 0) {
        SqliteStatement trim(*db_, "DELETE FROM changes WHERE seq <= ?");
        trim.bind(1, sequence - kChangesKept).step();
    }
}

void Hive::touch(int64_t key) {
    SqliteStatement update(*db_, "UPDATE keys SET written = ? WHERE id = ?");
    update.bind(1, nowAsFileTime()).bind(2, key).step();
}

LONG Hive::openKey(int64_t parent, const std::vector<std::u16string>& path, int64_t& key) {
    return run(ERROR_CANTREAD, [&] {
        if (!keyExists(parent))
            return ERROR_KEY_DELETED;
        int64_t current = parent;
        for (const std::u16string& name : path)
            if (!(current = findSubkey(current, FoldName(name))))
                return ERROR_FILE_NOT_FOUND;
        key = current;
        return ERROR_SUCCESS;
    });
}

LONG Hive::createKey(int64_t parent, const std::vector<std::u16string>& path, int64_t& key,
                     bool& created) {
    created = false;
    LONG found = openKey(parent, path, key);
    if (found != ERROR_FILE_NOT_FOUND)
        return found;
    return run(ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        if (!keyExists(parent))
            return ERROR_KEY_DELETED;
        int64_t current = parent;
        for (const std::u16string& name : path) {
            std::u16string folded = FoldName(name);
            int64_t next = findSubkey(current, folded);
            if (!next) {
                SqliteStatement insert(
                    *db_, "INSERT INTO keys(parent, name, fold, written) VALUES(?, ?, ?, ?)");
                insert.bind(1, current).bindBlob(2, toBlob(name)).bindBlob(3, toBlob(folded));
                insert.bind(4, nowAsFileTime()).step();
                next = sqlite3_last_insert_rowid(db_->handle());
                touch(current);
                logChange(current, REG_NOTIFY_CHANGE_NAME, false);
                created = true;
            }
            current = next;
        }
        transaction.commit();
        key = current;
        return ERROR_SUCCESS;
    });
}

LONG Hive::keyPath(int64_t key, std::u16string& path) {
    return run(ERROR_CANTREAD, [&] {
        if (!keyExists(key))
            return ERROR_KEY_DELETED;
        path = pathOf(key);
        return ERROR_SUCCESS;
    });
}

LONG Hive::queryValue(int64_t key, std::u16string_view name, RegistryValue& value) {
    return run(ERROR_CANTREAD, [&] {
        SqliteStatement query(*db_, "SELECT type, data FROM vals WHERE key = ? AND fold = ?");
        query.bind(1, key).bindBlob(2, toBlob(FoldName(name)));
        if (!query.step())
            return keyExists(key) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        value.type = DWORD(query.integer(0));
        std::string_view data = query.blob(1);
        value.data.assign(data.begin(), data.end());
        return ERROR_SUCCESS;
    });
}

LONG Hive::setValue(int64_t key, std::u16string_view name, DWORD type, const BYTE* data,
                    size_t size) {
    return run(ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        if (!keyExists(key))
            return ERROR_KEY_DELETED;
        // An update keeps the value's place in the enumeration order.
        SqliteStatement upsert(*db_, "INSERT INTO vals(key, name, fold, type, data) "
                                     "VALUES(?, ?, ?, ?, ?) ON CONFLICT(key, fold) DO UPDATE "
                                     "SET type = excluded.type, data = excluded.data");
        upsert.bind(1, key).bindBlob(2, toBlob(name)).bindBlob(3, toBlob(FoldName(name)));
        upsert.bind(4, type).bindBlob(5, data, size).step();
        touch(key);
        logChange(key, REG_NOTIFY_CHANGE_LAST_SET, false);
        transaction.commit();
        return ERROR_SUCCESS;
    });
}

LONG Hive::deleteValue(int64_t key, std::u16string_view name) {
    return run(ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        if (!keyExists(key))
            return ERROR_KEY_DELETED;
        SqliteStatement remove(*db_, "DELETE FROM vals WHERE key = ? AND fold = ?");
        remove.bind(1, key).bindBlob(2, toBlob(FoldName(name))).step();
        if (sqlite3_changes(db_->handle()) == 0)
            return ERROR_FILE_NOT_FOUND;
        touch(key);
        logChange(key, REG_NOTIFY_CHANGE_LAST_SET, false);
        transaction.commit();
        return ERROR_SUCCESS;
    });
}

LONG Hive::deleteKey(int64_t key, bool withSubkeys) {
    if (key == kRootKey)
        return ERROR_ACCESS_DENIED;
    return run(ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        SqliteStatement parentOf(*db_, "SELECT parent FROM keys WHERE id = ?");
        if (!parentOf.bind(1, key).step())
            return ERROR_KEY_DELETED;
        int64_t parent = parentOf.integer(0);
        if (!withSubkeys && findSubkeyCount(key) > 0)
            return ERROR_ACCESS_DENIED;
        logChange(key, ~DWORD(0), true);
        removeSubtree(key, true);
        touch(parent);
        logChange(parent, REG_NOTIFY_CHANGE_NAME, false);
        transaction.commit();
        return ERROR_SUCCESS;
    });
}

LONG Hive::clearKey(int64_t key) {
    return run(ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        if (!keyExists(key))
            return ERROR_KEY_DELETED;
        logChange(key, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, true);
        removeSubtree(key, false);
        touch(key);
        transaction.commit();
        return ERROR_SUCCESS;
    });
}

int64_t Hive::findSubkeyCount(int64_t key) {
    SqliteStatement count(*db_, "SELECT count(*) FROM keys WHERE parent = ?");
    count.bind(1, key).step();
    return count.integer(0);
}

void Hive::removeSubtree(int64_t key, bool withKey) {
    static const std::string values = std::string(kSubtree) + "DELETE FROM vals WHERE key IN sub";
    static const std::string keys =
        std::string(kSubtree) + "DELETE FROM keys WHERE id IN sub AND (?2 OR id <> ?1)";
    SqliteStatement(*db_, values.c_str()).bind(1, key).step();
    SqliteStatement(*db_, keys.c_str()).bind(1, key).bind(2, withKey ? 1 : 0).step();
}

template <typename Read>
LONG Hive::enumerate(int64_t key, DWORD index, const char* sql, Read read) {
    return run(ERROR_CANTREAD, [&] {
        SqliteStatement query(*db_, sql);
        if (!query.bind(1, key).bind(2, index).step())
            return keyExists(key) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
        read(query);
        return ERROR_SUCCESS;
    });
}

LONG Hive::enumKey(int64_t key, DWORD index, std::u16string& name, FILETIME& lastWrite) {
    return enumerate(key, index,
                     "SELECT name, written FROM keys WHERE parent = ? "
                     "ORDER BY fold LIMIT 1 OFFSET ?",
                     [&](const SqliteStatement& row) {
                         name = fromBlob(row.blob(0));
                         uint64_t written = uint64_t(row.integer(1));
                         lastWrite = {DWORD(written), DWORD(written >> 32)};
                     });
}

LONG Hive::enumValue(int64_t key, DWORD index, std::u16string& name, RegistryValue& value) {
    return enumerate(key, index,
                     "SELECT name, type, data FROM vals WHERE key = ? "
                     "ORDER BY rowid LIMIT 1 OFFSET ?",
                     [&](const SqliteStatement& row) {
                         name = fromBlob(row.blob(0));
                         value.type = DWORD(row.integer(1));
                         std::string_view data = row.blob(2);
                         value.data.assign(data.begin(), data.end());
                     });
}

int64_t Hive::lastChange() {
    return run(int64_t(0), [&] {
        SqliteStatement query(*db_, "SELECT seq FROM sqlite_sequence WHERE name = 'changes'");
        return query.step() ? query.integer(0) : int64_t(0);
    });
}

std::vector<RegistryChange> Hive::changesAfter(int64_t sequence) {
    return run(std::vector<RegistryChange>(), [&] {
        SqliteStatement query(*db_, "SELECT seq, path, kinds, subtree FROM changes "
                                    "WHERE seq > ? ORDER BY seq");
        query.bind(1, sequence);
        std::vector<RegistryChange> changes;
        while (query.step())
            changes.push_back({query.integer(0), fromBlob(query.blob(1)), DWORD(query.integer(2)),
                               query.integer(3) != 0});
        return changes;
    });
}
