/*
 * Stores a registry tree of keys and values in an SQLite file that processes share, with a log of
 * changes beside the data. Calls on keys and values go through run, which holds the mutex, reopens
 * a replaced hive when asked to, and turns database errors into a result. Keys handed out carry a
 * generation, and rowOf and keyOf translate between them and row ids. Opening checks the file,
 * moves a bad one aside and makes a new one, or falls back to memory. Writers put rows and log
 * entries into one transaction, so ChangeNotifier finds both together.
 */
#include "platform/registry/hive.h"

#include "platform/registry/hivefilestate.h"
#include "platform/registry/hiveschema.h"
#include "platform/registry/keyname.h"
#include "platform/registry/registry.h"
#include "platform/registry/sqlitedb.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kBusyTimeoutMs = 10000;
// A pending log longer than this is moved into the file at opening.
constexpr uint64_t kLongLog = 1 << 20;
// The change log keeps this many entries at least; it is trimmed every
// kTrimPeriod changes.
constexpr int64_t kChangesKept = 4096;
constexpr int64_t kTrimPeriod = 256;

// UNION, not UNION ALL: a key visited twice ends the walk instead of looping.
constexpr const char* kSubtree = "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION "
                                 "SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) ";

// Key ids above this bit count name the generation of the hive file.
constexpr int kGenerationShift = 40;
// Generation 2 and row 5 make the key 2 * 2^40 + 5; the mask takes the 5 back out.
constexpr int64_t kRowMask = (int64_t(1) << kGenerationShift) - 1;

// Names are stored as big-endian UTF-16 so that byte order is name order.
std::string toBlob(std::u16string_view text) {
    // U+0041 becomes 00 41 and U+0100 becomes 01 00, which compare bytewise as the numbers do.
    // With the low byte first, 41 00 would sort after 00 01.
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
    // A single byte left over at the end is ignored, since i + 1 must lie inside the blob.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t((uint8_t(bytes[i]) << 8) | uint8_t(bytes[i + 1])));
    return text;
}

// A FILETIME counts steps of 100 nanoseconds, hence the division by 100: one second adds 10000000.
int64_t nowAsFileTime() {
    using namespace std::chrono;
    constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;
    auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
    return kUnixEpochAsFileTime + sinceEpoch.count() / 100;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills our own struct; localtime would share a static one with other threads.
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
        // Closing the descriptor also releases the lock. The lock file stays on disk, because
        // removing it could leave two processes holding locks on two different files.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice.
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

Hive::~Hive() {
    std::lock_guard lock(mutex_);
    // Closing the last connection moves the log's commits into the file.
    db_.reset();
    // Only after the close, which may itself still change the file.
    rememberSound();
}

void Hive::RememberSound() {
    // At exit another thread may be waiting for a busy file under the lock.
    std::unique_lock lock(mutex_, std::try_to_lock);
    // When the lock is taken, nothing is remembered here, and the next opening may have to check
    // the hive in full.
    if (lock)
        rememberSound();
}

// Skips a hive in memory, which has no identity_, and a path that by now leads to another file
// than the one this connection used.
void Hive::rememberSound() {
    if (!identity_)
        return;
    std::optional<HiveFileState> now = HiveFileState::Of(file_);
    if (now && FileIdentity{now->file.device, now->file.inode} == *identity_ && now->Settled())
        RememberSoundState(file_, *now);
}

// Runs `operation` under the mutex and answers `failure` when the database throws. A failed
// operation is not tried again, even after the hive was reopened; the next call meets the new
// state. As the mutex is already held, operations use the private helpers and not the public
// methods that call run themselves.
template <typename Result, typename Operation>
Result Hive::run(Check check, Result failure, Operation operation) {
    std::lock_guard lock(mutex_);
    try {
        if (check == Check::File && replacedBehindUs())
            open();
        return operation();
    } catch (const SqliteError& e) {
        // A hive in memory has no identity_ and no file that could be moved aside.
        if (e.isDamage() && identity_) {
            // Moved aside at once, even when its checks would pass.
            damaged_ = identity_;
            // Unwinding has already destroyed the operation's statements and transaction, which
            // belong to the connection that open closes.
            open();
        }
        return failure;
    }
}

namespace {

std::optional<struct stat> statOf(const std::filesystem::path& file) {
    struct stat found {};
    if (stat(file.c_str(), &found) != 0)
        return std::nullopt;
    return found;
}

} // namespace

// Compares device and inode, so a removed file and another one renamed over it both count as
// replaced, while new content in the same file does not.
bool Hive::replacedBehindUs() const {
    if (!identity_)
        return false;
    std::optional<struct stat> now = statOf(file_);
    return !now || FileIdentity{uint64_t(now->st_dev), uint64_t(now->st_ino)} != *identity_;
}

// A key of another generation gives 0, the value that findSubkey uses for nothing found, and
// callers then answer ERROR_KEY_DELETED. With generation_ at 3, the key 3 * 2^40 + 7 is row 7;
// once generation_ is 4 the same key gives 0. The root key carries no generation and stays valid
// in whatever file is opened.
int64_t Hive::rowOf(int64_t key) const {
    if (key == kRootKey)
        return kRootKey;
    return (key >> kGenerationShift) == generation_ ? key & kRowMask : 0;
}

int64_t Hive::keyOf(int64_t row) const {
    return row == kRootKey ? kRootKey : (generation_ << kGenerationShift) | row;
}

std::string Hive::problem() {
    std::lock_guard lock(mutex_);
    return problem_;
}

// Tries the file as it is, then again under the recovery lock, and only then replaces it. An empty
// `problem` after openSound means that there is no file, so nothing is moved aside. When moveAside
// answers false it has already switched to memory, and nothing is left to do.
void Hive::open() {
    db_.reset();
    std::string problem;
    problem_.clear();
    try {
        if (openSound(problem))
            return;
        RecoveryLock lock(file_);
        // Another process may have made or mended the hive meanwhile.
        if (openSound(problem))
            return;
        if (!problem.empty() && !moveAside(problem))
            return;
        makeFresh();
    } catch (const SqliteError& e) {
        openInMemory(problem.empty() ? e.what() : problem + "; " + e.what());
        return;
    }
    // Still empty when the hive simply did not exist yet, which is no problem to report. Otherwise
    // the text grows by parts: "is damaged", then where the file was moved, then that a new hive
    // was made.
    if (!problem.empty()) {
        problem_ = problem + " and a new, empty hive was made in its place";
        std::fprintf(stderr, "registry: the hive file %s %s\n", file_.c_str(), problem_.c_str());
    }
}

void Hive::openDatabase(int flags) {
    db_ = std::make_unique<SqliteDatabase>(file_.string(), flags | SQLITE_OPEN_FULLMUTEX,
                                           kBusyTimeoutMs);
}

void Hive::useLog() {
    db_->queryText("PRAGMA journal_mode=WAL");
    // Each commit stays atomic; only the newest ones may be lost to a power cut.
    db_->exec("PRAGMA synchronous=NORMAL");
}

// Opens the file if it passes the checks. False with a text in `problem` means a file to be moved
// aside, false with an empty one means no file. Database errors that fit none of the cases in the
// handler are thrown on, and open then keeps the settings in memory rather than replace a hive
// that may be good.
bool Hive::openSound(std::string& problem) {
    db_.reset();
    problem.clear();
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    std::optional<struct stat> before = statOf(file_);
    if (!before) {
        // Only a file known to be missing may be made anew. After another failure, such as a
        // folder we may not search, a hive may well be there.
        if (errno == ENOENT)
            return false;
        throw SqliteError(SQLITE_CANTOPEN, std::strerror(errno));
    }
    // SQLite would take an empty file for a new database and drop its log.
    if (S_ISREG(before->st_mode) && before->st_size == 0) {
        problem = "is empty";
        return false;
    }
    // Taken before SQLite opens the file, so that a comparison after the checks shows whether it
    // changed meanwhile.
    const std::optional<HiveFileState> seen = HiveFileState::Of(file_);
    try {
        // Without SQLITE_OPEN_CREATE, a file that vanished since the stat is an error and not a
        // new, empty database.
        openDatabase(SQLITE_OPEN_READWRITE);
        // A hive that nobody changed since it was last found sound, or since
        // this registry last wrote it, is not checked through again.
        const bool known = seen && WasSoundIn(file_, *seen);
        // The full check: the quick one misses indexes that disagree with
        // their tables, which would find keys wrongly without an error.
        if (!known && db_->queryText("PRAGMA integrity_check(1)") != "ok") {
            problem = "is damaged";
        } else if (!known && !HasHiveSchema(*db_)) {
            problem = "has tables that are not a hive's";
        } else {
            // Only a file found to be a hive is changed.
            useLog();
            // A hive that lacks nothing is only read: a write here would cost
            // every start a log, its syncs and a checkpoint. A file we may not
            // write still tries, and fails, so its settings are kept in memory.
            std::optional<SqliteWriteTransaction> transaction;
            if (sqlite3_db_readonly(db_->handle(), "main") == 1 || !HasEveryHiveTable(*db_) ||
                !findSubkey(kRootKey, FoldName(u"Software"))) {
                // The missing parts are added first, so that the tree check below sees them, and
                // committed only once it has passed.
                transaction.emplace(*db_);
                makeSchema();
            }
            // A hive that was only read is remembered as sound only if its state still equals the
            // one seen before the checks; otherwise the result might belong to content that
            // another process has since changed.
            if (!known && !KeysFormOneTree(*db_))
                problem = "has keys that do not form one tree";
            else if (transaction)
                transaction->commit();
            else if (!known && seen && seen->Settled() && HiveFileState::Of(file_) == seen)
                RememberSoundState(file_, *seen);
            if (problem.empty() && seen && seen->log.size > kLongLog)
                shortenLog();
        }
    } catch (const SqliteError& e) {
        // A file that cannot be opened because it is gone leaves `problem` empty, and the stat
        // below then leads to another look.
        if (e.code() == SQLITE_NOTADB)
            problem = "is not a database";
        else if (e.isDamage())
            problem = "is damaged";
        else if (e.isUnknownFormat())
            problem = "is in a format this program cannot read";
        else if (e.code() != SQLITE_CANTOPEN)
            throw;
        else if (statOf(file_))
            problem = "cannot be opened";
    }
    std::optional<struct stat> after = statOf(file_);
    if (problem.empty() &&
        (!after || after->st_dev != before->st_dev || after->st_ino != before->st_ino)) {
        // Replaced while we opened it: look again.
        db_.reset();
        return openSound(problem);
    }
    FileIdentity identity{uint64_t(before->st_dev), uint64_t(before->st_ino)};
    // Damage met in use may lie where the checks pass, so the file that run marked is refused
    // regardless. A file that another process has put in its place has another identity and is
    // accepted.
    if (problem.empty() && damaged_ == identity)
        problem = "was found damaged while in use";
    if (!problem.empty()) {
        db_.reset();
        return false;
    }
    adopt(identity);
    return true;
}

void Hive::shortenLog() {
    // Programs never close their hives, so what they wrote stays in the log
    // and every opening reads it through again. Only when nobody else is
    // using the hive: the opening does not wait for that.
    sqlite3_busy_timeout(db_->handle(), 0);
    // The result is ignored on purpose: with a timeout of 0 a hive in use answers at once, and its
    // log stays for a later opening.
    sqlite3_wal_checkpoint_v2(db_->handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db_->handle(), kBusyTimeoutMs);
}

void Hive::makeFresh() {
    openDatabase(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    useLog();
    // Tables and the Software key appear together, so another process cannot find the hive half
    // made.
    SqliteWriteTransaction transaction(*db_);
    makeSchema();
    transaction.commit();
    std::optional<struct stat> made = statOf(file_);
    if (!made)
        throw SqliteError(SQLITE_CANTOPEN, "the new hive file vanished");
    adopt(FileIdentity{uint64_t(made->st_dev), uint64_t(made->st_ino)});
}

// The first opening and a reopening of the same file keep the generation, so keys already handed
// out go on working. A change to another file or to memory raises it, and rowOf then refuses the
// old keys, whose row numbers could name different keys there.
void Hive::adopt(std::optional<FileIdentity> identity) {
    // Keys found in another file are not keys of this one.
    if (opened_ && identity != identity_)
        ++generation_;
    opened_ = true;
    identity_ = identity;
}

void Hive::makeSchema() {
    // Also run on hives that already hold data, to add what is missing. The schema must therefore
    // tolerate existing tables, and OR IGNORE below leaves an existing Software key as it is.
    db_->exec(kHiveSchema);
    // Every hive has Software from the start, as on Windows.
    SqliteStatement software(*db_, "INSERT OR IGNORE INTO keys(parent, name, fold, written) "
                                   "VALUES(1, ?, ?, ?)");
    software.bindBlob(1, toBlob(u"Software")).bindBlob(2, toBlob(u"SOFTWARE"));
    software.bind(3, nowAsFileTime()).step();
}

// Moves the file and then its log, and answers whether the path is free for a new hive. On success
// `problem` also tells the new name; on failure the hive in memory is already open.
bool Hive::moveAside(std::string& problem) {
    std::filesystem::path aside = withSuffix(file_, ".damaged-" + timestamp());
    // A second damaged file within the same second would get the same name, so it ends in -2, the
    // next in -3.
    for (int n = 2; std::filesystem::exists(aside); ++n)
        aside = withSuffix(file_, ".damaged-" + timestamp() + "-" + std::to_string(n));
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    if (error) {
        openInMemory(problem + "; it cannot be moved aside: " + error.message());
        return false;
    }
    // The pending log goes with it: it holds the newest commits, and beside a
    // fresh file it would be replayed into it.
    std::filesystem::path log = withSuffix(file_, "-wal");
    if (std::filesystem::exists(log, error)) {
        std::filesystem::rename(log, withSuffix(aside, "-wal"), error);
        if (error) {
            std::error_code ignored;
            // Renamed back so that file and log stay together; without its log the file would lack
            // the newest commits.
            std::filesystem::rename(aside, file_, ignored);
            openInMemory(problem + "; its log cannot be moved aside: " + error.message());
            return false;
        }
    }
    // This is only SQLite's index into the log, which it can build again, so it is not kept.
    std::filesystem::remove(withSuffix(file_, "-shm"), error);
    ForgetSoundState(file_);
    damaged_.reset();
    problem += "; it was moved to " + aside.string();
    return true;
}

void Hive::openInMemory(const std::string& reason) {
    problem_ = "cannot be used (" + reason + "); settings are kept in memory";
    std::fprintf(stderr,
                 "registry: cannot use the hive file %s (%s); settings are kept in memory "
                 "until the program ends\n",
                 file_.c_str(), reason.c_str());
    db_ = std::make_unique<SqliteDatabase>(
        ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, 0);
    makeSchema();
    // Without an identity, replacedBehindUs no longer looks at the disk and run attempts no
    // recovery, so the hive stays in memory.
    adopt(std::nullopt);
}

bool Hive::keyExists(int64_t key) {
    SqliteStatement query(*db_, "SELECT 1 FROM keys WHERE id = ?");
    return query.bind(1, key).step();
}

// Compares with the stored fold, so the name must have been through FoldName. 0 means that there
// is no such subkey, which lets callers use the result as a condition.
int64_t Hive::findSubkey(int64_t parent, const std::u16string& folded) {
    SqliteStatement query(*db_, "SELECT id FROM keys WHERE parent = ? AND fold = ?");
    query.bind(1, parent).bindBlob(2, toBlob(folded));
    return query.step() ? query.integer(0) : 0;
}

// Walks from the key up to the root, then joins the folded names by falling depth. For C in B in A
// the depths are C 0, B 1, A 2, which gives A\B\C. The root has no parent and is left out, so its
// own path is empty. The limit of 512 steps ends the walk even if parents formed a loop.
std::u16string Hive::pathOf(int64_t key) {
    SqliteStatement query(*db_, "WITH RECURSIVE up(id, parent, fold, depth) AS ("
                                "SELECT id, parent, fold, 0 FROM keys WHERE id = ? UNION ALL "
                                "SELECT k.id, k.parent, k.fold, up.depth + 1 "
                                "FROM keys k JOIN up ON k.id = up.parent WHERE up.depth < 512) "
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

// Call it inside the transaction of the change it reports, and before the key's row is deleted,
// because the path is read from the keys table.
void Hive::logChange(int64_t key, DWORD kinds, bool subtree) {
    SqliteStatement insert(*db_, "INSERT INTO changes(path, kinds, subtree) VALUES(?, ?, ?)");
    insert.bindBlob(1, toBlob(pathOf(key))).bind(2, kinds).bind(3, subtree ? 1 : 0);
    insert.step();
    int64_t sequence = sqlite3_last_insert_rowid(db_->handle());
    // At sequence 8192 the entries up to 4096 go and 4096 remain. A reader that fell further
    // behind finds a gap in the numbers.
    if (sequence % kTrimPeriod == 0) {
        SqliteStatement trim(*db_, "DELETE FROM changes WHERE seq <= ?");
        trim.bind(1, sequence - kChangesKept).step();
    }
}

void Hive::touch(int64_t key) {
    SqliteStatement update(*db_, "UPDATE keys SET written = ? WHERE id = ?");
    update.bind(1, nowAsFileTime()).bind(2, key).step();
}

// Goes down one name at a time; an empty path answers the parent itself. `key` is set only on
// success.
LONG Hive::openKey(int64_t parent, const std::vector<std::u16string>& path, int64_t& key) {
    return run(Check::None, ERROR_CANTREAD, [&] {
        int64_t current = rowOf(parent);
        if (!keyExists(current))
            return ERROR_KEY_DELETED;
        for (const std::u16string& name : path)
            if (!(current = findSubkey(current, FoldName(name))))
                return ERROR_FILE_NOT_FOUND;
        key = keyOf(current);
        return ERROR_SUCCESS;
    });
}

LONG Hive::createKey(int64_t parent, const std::vector<std::u16string>& path, int64_t& key,
                     bool& created) {
    created = false;
    // A key that exists already is found here without a write transaction. Only
    // ERROR_FILE_NOT_FOUND leads on to creating it.
    LONG found = openKey(parent, path, key);
    if (found != ERROR_FILE_NOT_FOUND)
        return found;
    return run(Check::File, ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        // The walk starts over inside the transaction, because another process may have made or
        // deleted keys on the path since the search above.
        int64_t current = rowOf(parent);
        if (!keyExists(current))
            return ERROR_KEY_DELETED;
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
                // One new name on the path is enough. For A\B with A present, B alone is inserted
                // and a single change is logged, on A.
                created = true;
            }
            current = next;
        }
        transaction.commit();
        key = keyOf(current);
        return ERROR_SUCCESS;
    });
}

LONG Hive::keyPath(int64_t key, std::u16string& path) {
    return run(Check::None, ERROR_CANTREAD, [&] {
        int64_t row = rowOf(key);
        // Checked first, because pathOf gives an empty path for a missing key just as it does for
        // the root.
        if (!keyExists(row))
            return ERROR_KEY_DELETED;
        path = pathOf(row);
        return ERROR_SUCCESS;
    });
}

LONG Hive::queryValue(int64_t key, std::u16string_view name, RegistryValue& value) {
    return run(Check::None, ERROR_CANTREAD, [&] {
        int64_t row = rowOf(key);
        SqliteStatement query(*db_, "SELECT type, data FROM vals WHERE key = ? AND fold = ?");
        query.bind(1, row).bindBlob(2, toBlob(FoldName(name)));
        // The key itself is looked up only when no value was found, so a successful read costs one
        // query.
        if (!query.step())
            return keyExists(row) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        value.type = DWORD(query.integer(0));
        std::string_view data = query.blob(1);
        // The view does not own its bytes, so they are copied while the statement still exists.
        value.data.assign(data.begin(), data.end());
        return ERROR_SUCCESS;
    });
}

LONG Hive::setValue(int64_t key, std::u16string_view name, DWORD type, const BYTE* data,
                    size_t size) {
    return run(Check::File, ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        int64_t row = rowOf(key);
        if (!keyExists(row))
            return ERROR_KEY_DELETED;
        // An update keeps the value's place in the enumeration order.
        SqliteStatement upsert(*db_, "INSERT INTO vals(key, name, fold, type, data) "
                                     "VALUES(?, ?, ?, ?, ?) ON CONFLICT(key, fold) DO UPDATE "
                                     "SET type = excluded.type, data = excluded.data");
        upsert.bind(1, row).bindBlob(2, toBlob(name)).bindBlob(3, toBlob(FoldName(name)));
        upsert.bind(4, type).bindBlob(5, data, size).step();
        touch(row);
        // Logged even when type and data are the same as before, so watches fire for a rewrite
        // too.
        logChange(row, REG_NOTIFY_CHANGE_LAST_SET, false);
        transaction.commit();
        return ERROR_SUCCESS;
    });
}

LONG Hive::deleteValue(int64_t key, std::u16string_view name) {
    return run(Check::File, ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        int64_t row = rowOf(key);
        if (!keyExists(row))
            return ERROR_KEY_DELETED;
        SqliteStatement remove(*db_, "DELETE FROM vals WHERE key = ? AND fold = ?");
        remove.bind(1, row).bindBlob(2, toBlob(FoldName(name))).step();
        // Counts the rows of the latest change on this connection, so it must be read before touch
        // runs its UPDATE.
        if (sqlite3_changes(db_->handle()) == 0)
            return ERROR_FILE_NOT_FOUND;
        touch(row);
        logChange(row, REG_NOTIFY_CHANGE_LAST_SET, false);
        transaction.commit();
        return ERROR_SUCCESS;
    });
}

LONG Hive::deleteKey(int64_t key, bool withSubkeys) {
    if (key == kRootKey)
        return ERROR_ACCESS_DENIED;
    return run(Check::File, ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        int64_t row = rowOf(key);
        SqliteStatement parentOf(*db_, "SELECT parent FROM keys WHERE id = ?");
        if (!parentOf.bind(1, row).step())
            return ERROR_KEY_DELETED;
        int64_t parent = parentOf.integer(0);
        if (!withSubkeys && findSubkeyCount(row) > 0)
            return ERROR_ACCESS_DENIED;
        // Logged while the rows still exist, since pathOf needs them. The subtree flag reaches
        // watches on keys below whatever their filter, and the full set of kinds reaches those on
        // the key itself. Deleting A\B logs A\B this way and then a name change on A.
        logChange(row, ~DWORD(0), true);
        removeSubtree(row, true);
        touch(parent);
        logChange(parent, REG_NOTIFY_CHANGE_NAME, false);
        transaction.commit();
        return ERROR_SUCCESS;
    });
}

LONG Hive::clearKey(int64_t key) {
    return run(Check::File, ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        int64_t row = rowOf(key);
        if (!keyExists(row))
            return ERROR_KEY_DELETED;
        logChange(row, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, true);
        // The key's own row stays, so keys already handed out for it remain valid; its values and
        // everything below it go.
        removeSubtree(row, false);
        touch(row);
        transaction.commit();
        return ERROR_SUCCESS;
    });
}

LONG Hive::replaceTree(int64_t key, const RegistryTree& tree) {
    return run(Check::File, ERROR_CANTWRITE, [&] {
        SqliteWriteTransaction transaction(*db_);
        int64_t row = rowOf(key);
        if (!keyExists(row))
            return ERROR_KEY_DELETED;
        // This one entry stands for the removal and the insertion, as insertTree logs nothing.
        // Both share the transaction, so other processes see either the old tree or the new one.
        logChange(row, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, true);
        removeSubtree(row, false);
        insertTree(row, tree);
        touch(row);
        transaction.commit();
        return ERROR_SUCCESS;
    });
}

void Hive::insertTree(int64_t row, const RegistryTree& tree) {
    for (const RegistryTree::Value& value : tree.values) {
        SqliteStatement insert(*db_, "INSERT INTO vals(key, name, fold, type, data) "
                                     "VALUES(?, ?, ?, ?, ?)");
        insert.bind(1, row)
            .bindBlob(2, toBlob(value.name))
            .bindBlob(3, toBlob(FoldName(value.name)));
        insert.bind(4, value.type).bindBlob(5, value.data.data(), value.data.size()).step();
    }
    for (const RegistryTree& subkey : tree.subkeys) {
        {
            // Done with before the subkey's own keys reuse the statement.
            SqliteStatement insert(
                *db_, "INSERT INTO keys(parent, name, fold, written) VALUES(?, ?, ?, ?)");
            insert.bind(1, row).bindBlob(2, toBlob(subkey.name));
            insert.bindBlob(3, toBlob(FoldName(subkey.name))).bind(4, nowAsFileTime()).step();
        }
        // The row id is read before the call begins; the subkeys inserted further down would
        // replace it.
        insertTree(sqlite3_last_insert_rowid(db_->handle()), subkey);
    }
}

int64_t Hive::findSubkeyCount(int64_t key) {
    SqliteStatement count(*db_, "SELECT count(*) FROM keys WHERE parent = ?");
    count.bind(1, key).step();
    return count.integer(0);
}

// Values go first, because the walk that finds them reads the keys. With key 5 and its subkey 8,
// both lose their values; row 8 is deleted in either case, row 5 only if `withKey` is set.
void Hive::removeSubtree(int64_t key, bool withKey) {
    static const std::string values = std::string(kSubtree) + "DELETE FROM vals WHERE key IN sub";
    static const std::string keys =
        std::string(kSubtree) + "DELETE FROM keys WHERE id IN sub AND (?2 OR id <> ?1)";
    SqliteStatement(*db_, values.c_str()).bind(1, key).step();
    SqliteStatement(*db_, keys.c_str()).bind(1, key).bind(2, withKey ? 1 : 0).step();
}

// `sql` must take the key and then the index, and give at most one row. Each call counts anew from
// the start, so a change between two calls shifts the rest: once item 0 is deleted, the former
// item 1 answers to index 0.
template <typename Read>
LONG Hive::enumerate(int64_t key, DWORD index, const char* sql, Read read) {
    return run(Check::None, ERROR_CANTREAD, [&] {
        int64_t row = rowOf(key);
        SqliteStatement query(*db_, sql);
        if (!query.bind(1, row).bind(2, index).step())
            return keyExists(row) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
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
                         // The low half comes first: 0x0000000500000007 gives 7 and then 5.
                         lastWrite = {DWORD(written), DWORD(written >> 32)};
                     });
}

// Values come by rowid, while enumKey sorts by folded name.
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
    // The notifier asks often: it finds a hive replaced by another process.
    return run(Check::File, int64_t(0), [&] {
        // SQLite keeps the highest number given out here, so trimming old entries does not lower
        // it. The notifier relies on that: it takes a number below the one it last saw as a sign
        // of a new hive file. Before the first change there is no row and the answer is 0.
        SqliteStatement query(*db_, "SELECT seq FROM sqlite_sequence WHERE name = 'changes'");
        return query.step() ? query.integer(0) : int64_t(0);
    });
}

// The file is not checked again, as the notifier has just called lastChange. It also needs the
// rising order, taking the first entry as the oldest one left: if it had seen 10 and the first is
// 12, entry 11 is gone and the watch fires.
std::vector<RegistryChange> Hive::changesAfter(int64_t sequence) {
    return run(Check::None, std::vector<RegistryChange>(), [&] {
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
