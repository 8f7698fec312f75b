/*
 * Runs hives against real files in temporary folders and checks what survives closing, damage,
 * replacement and a full change log. One table of ways to spoil a file drives two parameterised
 * suites: one spoils a path with no hive yet, the other a hive that was closed as sound. The tests
 * go behind the hive's back with plain SQL connections and raw byte writes, so scopes matter: a
 * hive is usually closed before its file is changed and opened again afterwards. Messages on
 * stderr are captured around the constructor, because that is where a bad file is reported.
 */
#include "platform/registry/hive.h"

#include "platform/registry/hivefilestate.h"
#include "platform/registry/registry.h"
#include "platform/registry/sqlitedb.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace {

class HiveTest : public testing::Test {
protected:
    // Must stay declared before file_, whose initialiser uses it.
    TempDir folder_{"hive-test"};
    std::filesystem::path file_ = folder_ / "user.db";

    // A failed ASSERT only returns from this helper; the calling test goes on.
    static void setNumber(Hive& hive, int64_t key, std::u16string_view name, DWORD number) {
        ASSERT_EQ(hive.setValue(key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
                  ERROR_SUCCESS);
    }
    // Uses EXPECT because ASSERT cannot return from a function with a result. On failure the test
    // goes on with whatever id createKey left, 0 if it set none.
    static int64_t makeKey(Hive& hive, std::vector<std::u16string> path) {
        int64_t key = 0;
        bool created = false;
        EXPECT_EQ(hive.createKey(Hive::kRootKey, path, key, created), ERROR_SUCCESS);
        return key;
    }
    // Counts logs as well as databases: a hive moved aside together with its "-wal" file gives two
    // entries.
    std::vector<std::filesystem::path> damagedFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                found.push_back(entry.path());
        return found;
    }
};

} // namespace

TEST_F(HiveTest, KeepsItsContentAcrossOpenings) {
    {
        Hive hive(file_);
        setNumber(hive, makeKey(hive, {u"Software", u"Kept"}), u"n", 7);
    }
    Hive again(file_);
    int64_t key = 0;
    // Both the key path and the value name below are looked up in another case than they were
    // written in, so this also shows that lookup ignores case.
    ASSERT_EQ(again.openKey(Hive::kRootKey, {u"SOFTWARE", u"kept"}, key), ERROR_SUCCESS);
    RegistryValue value;
    ASSERT_EQ(again.queryValue(key, u"N", value), ERROR_SUCCESS);
    EXPECT_EQ(value.type, REG_DWORD);
    EXPECT_EQ(value.data, (std::vector<BYTE>{7, 0, 0, 0}));
}

namespace {

// A hive file spoilt on purpose, and what was there before the hive looked.
struct Spoilt {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    // spoiltInPlace() also picks cases by it.
    const char* name;
    // Called while the test has no hive open on the file. The path may be free or may already hold
    // a closed hive.
    std::function<void(const std::filesystem::path& file)> spoil;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const Spoilt& spoilt, std::ostream* out) {
    *out << spoilt.name;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on. An existing file is overwritten in place, not replaced by a new one.
void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A missing file reads as an empty string, which lets callers read a log that may not exist.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A hive with some keys, changed afterwards by plain SQL.
void hiveChangedBy(const std::filesystem::path& file, const char* sql) {
    {
        Hive hive(file);
        int64_t key = 0;
        bool created = false;
        ASSERT_EQ(hive.createKey(Hive::kRootKey, {u"Software", u"A", u"B"}, key, created),
                  ERROR_SUCCESS);
    }
    // Opened only after the hive above is closed. As the last connection to close, it lets SQLite
    // move the log into the file, which matters to the cases that then edit the file's bytes.
    SqliteDatabase db(file.string(), SQLITE_OPEN_READWRITE, 1000);
    db.exec(sql);
}

const Spoilt kSpoilt[] = {
    {"Junk", [](auto& file) { writeFile(file, std::string(8192, 'x')); }},
    {"EmptyWithAPendingLog",
     [](auto& file) {
         writeFile(file, "");
         // Not a real log; the text only has to turn up unchanged beside the file that was moved
         // aside.
         writeFile(file.string() + "-wal", "the newest commits");
     }},
    {"DamagedPages",
     [](auto& file) {
         {
             Hive hive(file);
             // Enough keys to spread the tree over many pages, so that the damage below hits pages
             // in use.
             for (int i = 0; i < 400; ++i) {
                 int64_t key = 0;
                 bool created = false;
                 std::string name = "Key" + std::to_string(i);
                 hive.createKey(Hive::kRootKey,
                                {u"Software", std::u16string(name.begin(), name.end())}, key,
                                created);
             }
         }
         std::string bytes = readFile(file);
         // The first 8192 bytes, two pages of 4096, stay whole: the file still starts like a
         // proper database and the damage shows only further in. From there every seventh byte is
         // overwritten.
         for (size_t i = 8192; i < bytes.size(); i += 7)
             bytes[i] = char(i * 31);
         writeFile(file, bytes);
     }},
    {"RootLoopsBackToItself",
     [](auto& file) { hiveChangedBy(file, "UPDATE keys SET parent = 1 WHERE id = 1"); }},
    {"KeysInALoop",
     [](auto& file) {
         // Names are stored as big-endian UTF-16, so x'0041' is A and x'0042' is B. B already lies
         // below A; putting A below B gives A -> B -> A, a ring that the root no longer reaches.
         hiveChangedBy(file, "UPDATE keys SET parent = (SELECT id FROM keys WHERE fold = "
                             "x'0042') WHERE fold = x'0041'");
     }},
    {"KeyBelowAMissingKey",
     [](auto& file) { hiveChangedBy(file, "UPDATE keys SET parent = 9999 WHERE fold = x'0041'"); }},
    {"IndexDisagreesWithItsTable",
     [](auto& file) {
         // Adds a key QZQZ below the root, a name distinctive enough to be found again in the raw
         // bytes.
         hiveChangedBy(file, "INSERT INTO keys(parent, name, fold, written) "
                             "VALUES(1, x'0051005A0051005A', x'0051005A0051005A', 0)");
         int page = 0;
         {
             SqliteDatabase db(file.string(), SQLITE_OPEN_READONLY, 1000);
             page =
                 std::stoi(db.queryText("SELECT rootpage FROM sqlite_schema WHERE name = 'keys'"));
         }
         // The key's row in the table changes; its index entry does not.
         std::string bytes = readFile(file);
         // The length is given because the text starts with a zero byte, at which a plain C string
         // would end.
         const std::string name("\0Q\0Z\0Q\0Z", 8);
         // SQLite counts pages from 1, so root page 3 would start at 2 * 4096 = 8192. This relies
         // on 4096-byte pages and on the table being small enough to fit in its root page.
         size_t start = size_t(page - 1) * 4096;
         // The row holds the bytes twice, as name and as fold, and both turn from QZQZ into RZQZ.
         // The search stops at the end of the page, so the index, which has pages of its own,
         // keeps the old text. When nothing more is found, npos is past the limit and ends the
         // loop too.
         for (size_t at = bytes.find(name, start); at < start + 4096; at = bytes.find(name, at + 1))
             bytes[at + 1] = 'R';
         writeFile(file, bytes);
     }},
    {"SchemaFormatFromTheFuture",
     [](auto& file) {
         // The statement changes nothing; the call is only there to make a sound hive.
         hiveChangedBy(file, "SELECT 1");
         std::string bytes = readFile(file);
         // The field is four bytes, big-endian, at offsets 44 to 47, so this sets its lowest byte.
         bytes[47] = 9; // the schema format number, 1 to 4 today
         writeFile(file, bytes);
     }},
    {"WrongSchema",
     [](auto& file) {
         // Builds the database from nothing. Over an existing hive the CREATE TABLE would fail, as
         // keys is already there, so spoiltInPlace() leaves this case out.
         SqliteDatabase db(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 1000);
         db.exec("CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER, name TEXT)");
     }},
    {"TriggerOnAHiveTable",
     [](auto& file) {
         // Tables and rows are sound here and only the trigger is foreign. If such a file were
         // accepted, storing one value would wipe out all of them.
         hiveChangedBy(file, "CREATE TRIGGER t AFTER INSERT ON vals BEGIN DELETE FROM vals; END");
     }},
};

class SpoiltHive : public testing::TestWithParam<Spoilt> {
protected:
    TempDir folder_{"spoilt-hive-test"};
    std::filesystem::path file_ = folder_ / "user.db";
};

} // namespace

TEST_P(SpoiltHive, IsMovedAsideWithItsLogAndSaidSoInOneLine) {
    GetParam().spoil(file_);
    // Taken before the hive opens, so the comparison below shows that checking the file did not
    // alter it.
    std::string before = readFile(file_);
    bool hadLog = std::filesystem::exists(file_.string() + "-wal");
    std::string log = readFile(file_.string() + "-wal");

    testing::internal::CaptureStderr();
    // Held in an optional so that the test can close it with reset() before opening the file
    // again.
    std::optional<Hive> hive(std::in_place, file_);
    std::string message = testing::internal::GetCapturedStderr();

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal"))
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u) << message;
    // Compared inside EXPECT_TRUE so that a failure does not print the whole database.
    EXPECT_TRUE(readFile(aside[0]) == before) << "the file changed before it was moved aside";
    if (hadLog) {
        // The log must keep the moved file's name plus "-wal", since that is where SQLite looks
        // for the commits belonging to a database.
        EXPECT_EQ(readFile(aside[0].string() + "-wal"), log);
    }
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find(file_.string()), std::string::npos) << message;
    EXPECT_NE(message.find("moved to " + aside[0].string()), std::string::npos) << message;

    // The fresh hive works, and is still there when opened again.
    int64_t key = 0;
    bool created = false;
    ASSERT_EQ(hive->createKey(Hive::kRootKey, {u"Software", u"Fresh"}, key, created),
              ERROR_SUCCESS);
    DWORD number = 7;
    ASSERT_EQ(hive->setValue(key, u"n", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    hive.reset();
    // The second opening must be silent: a message here would mean that the fresh hive was itself
    // judged bad.
    testing::internal::CaptureStderr();
    Hive again(file_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    RegistryValue value;
    ASSERT_EQ(again.openKey(Hive::kRootKey, {u"Software", u"Fresh"}, key), ERROR_SUCCESS);
    EXPECT_EQ(again.queryValue(key, u"n", value), ERROR_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Files, SpoiltHive, testing::ValuesIn(kSpoilt),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The spoilt files that can be made from a hive already there.
std::vector<Spoilt> spoiltInPlace() {
    std::vector<Spoilt> found;
    for (const Spoilt& spoilt : kSpoilt)
        if (std::string(spoilt.name) != "WrongSchema" &&
            std::string(spoilt.name) != "EmptyWithAPendingLog")
            found.push_back(spoilt);
    return found;
}

// A type of its own, so that its test can be instantiated with the shorter list of cases.
class SpoiltAfterASoundClose : public SpoiltHive {};

} // namespace

// Closing notes a hive sound so that the next opening need not check it; a
// file changed afterwards, even in place and to the same size, is checked.
TEST_P(SpoiltAfterASoundClose, IsStillMovedAside) {
    {
        Hive hive(file_);
        int64_t key = 0;
        bool created = false;
        ASSERT_EQ(hive.createKey(Hive::kRootKey, {u"Software", u"Before"}, key, created),
                  ERROR_SUCCESS);
    }
    // Only a file whose times the clock has passed is noted.
    while (!HiveFileState::Of(file_)->Settled())
        std::this_thread::yield();
    { Hive hive(file_); }
    // Without the note the next opening would check the file anyway, and the test would prove
    // nothing.
    ASSERT_TRUE(std::filesystem::exists(file_.string() + ".sound"));

    GetParam().spoil(file_);
    testing::internal::CaptureStderr();
    Hive hive(file_);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("moved to"), std::string::npos) << message;
    int64_t key = 0;
    // The root id is valid in any hive, so a missing key here means that the old content was not
    // carried into the fresh one.
    EXPECT_EQ(hive.openKey(Hive::kRootKey, {u"Software", u"Before"}, key), ERROR_FILE_NOT_FOUND);
}

INSTANTIATE_TEST_SUITE_P(Files, SpoiltAfterASoundClose, testing::ValuesIn(spoiltInPlace()),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A sound hive changed by plain SQL, and whether opening it must write.
struct Incomplete {
    const char* name;
    const char* sql;
    // True when opening has to add something, which shows as commits in the log.
    bool completed;
};

const Incomplete kIncomplete[] = {
    {"LacksNothing", "SELECT 1", false},
    {"OnlyTheRoot", "DELETE FROM keys WHERE id <> 1", true},
    {"NoChangeLog", "DROP TABLE changes", true},
    {"NoValues", "DROP TABLE vals", true},
};

// A missing log counts as no commits. The answer is only meaningful while the hive is open,
// because closing the last connection may empty or remove the log.
bool hasLoggedCommits(const std::filesystem::path& file) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(file.string() + "-wal", error);
    return !error && size > 0;
}

} // namespace

TEST(HiveOpening, CompletesASoundHiveAndWritesNothingWhenItLacksNothing) {
    for (const Incomplete& incomplete : kIncomplete) {
        SCOPED_TRACE(incomplete.name);
        TempDir folder("hive-opening-test");
        std::filesystem::path file = folder / "user.db";
        hiveChangedBy(file, incomplete.sql);

        testing::internal::CaptureStderr();
        Hive hive(file);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(hasLoggedCommits(file), incomplete.completed);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos);

        int64_t key = 0;
        // In the OnlyTheRoot case the SQL deleted this key, so it can be found only because
        // opening put it back.
        ASSERT_EQ(hive.openKey(Hive::kRootKey, {u"Software"}, key), ERROR_SUCCESS);
        DWORD number = 5;
        ASSERT_EQ(hive.setValue(key, u"n", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
                  ERROR_SUCCESS);
        RegistryValue value;
        EXPECT_EQ(hive.queryValue(key, u"n", value), ERROR_SUCCESS);
        // In the NoChangeLog case this shows that the table was made again and that the write
        // above was logged in it.
        EXPECT_GT(hive.lastChange(), 0);
    }
}

// A program that ends without closing its hive leaves its commits in the
// log; a long log is moved into the file at the next opening, a short one
// is left.
TEST_F(HiveTest, ALongPendingLogIsMovedIntoTheFileAtOpening) {
    for (int rows : {10, 2000}) {
        SCOPED_TRACE(rows);
        // Starts each round from an empty folder, so no file or log of the round before can affect
        // the sizes.
        std::filesystem::remove_all(folder_.path());
        std::filesystem::create_directories(folder_.path());
        { Hive made(file_); }
        {
            SqliteDatabase db(file_.string(), SQLITE_OPEN_READWRITE, 1000);
            // Without this, closing the connection would move the log into the file and leave
            // nothing pending.
            sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            // Otherwise SQLite would move the log by itself during the longer run, after about
            // 1000 pages.
            db.exec("PRAGMA wal_autocheckpoint=0");
            db.exec("PRAGMA synchronous=OFF");
            // Each insert commits by itself and so adds to the log. The name's last byte is
            // written as two digits from 10 to 89, keeping the hex literal whole: i = 0 and i = 80
            // both give x'0010'. The random fold keeps such rows apart.
            for (int i = 0; i < rows; ++i)
                db.exec(("INSERT INTO vals(key, name, fold, type, data) VALUES(1, x'00" +
                         std::to_string(10 + i % 80) + "', randomblob(16), 4, x'01000000')")
                            .c_str());
        }
        const auto logSize = [&] {
            std::error_code error;
            const auto size = std::filesystem::file_size(file_.string() + "-wal", error);
            return error ? 0 : size;
        };
        const auto before = logSize();
        ASSERT_GT(before, 0u);
        Hive hive(file_);
        // The 1000 only tells the two rounds apart and is not the hive's own limit. With 10 rows
        // the size must be exactly as before, so opening may not write either.
        EXPECT_EQ(logSize(), rows > 1000 ? 0u : before);
        std::u16string name;
        RegistryValue value;
        // Reads the last row, index 1999 in the long round, to show that no commit was lost,
        // whether it is still in the log or already in the file.
        EXPECT_EQ(hive.enumValue(Hive::kRootKey, DWORD(rows - 1), name, value), ERROR_SUCCESS);
    }
}

TEST_F(HiveTest, AHiveMovedAsideWhileOpenIsLeftBeforeTheNextWrite) {
    Hive first(file_);
    int64_t old = makeKey(first, {u"Software", u"Before"});
    setNumber(first, old, u"n", 1);
    // Cuts the file in place, so `first` still has open the very file that the path names until
    // `second` moves it away.
    std::filesystem::resize_file(file_, 0);
    testing::internal::CaptureStderr();
    { Hive second(file_); } // finds the file empty and moves it aside
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(damagedFiles().size(), 2u); // the file and its log

    // Keys found in the old file are gone; new writes reach the new file.
    DWORD number = 2;
    // The write notices that the path names another file and switches to it. The old id belongs to
    // the earlier file, so it is refused rather than matched to some row of the new one.
    EXPECT_EQ(first.setValue(old, u"n", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_KEY_DELETED);
    // Works without reopening `first`, because the root id stays valid across the switch.
    setNumber(first, makeKey(first, {u"Software", u"After"}), u"n", 3);
    Hive third(file_);
    int64_t key = 0;
    RegistryValue value;
    ASSERT_EQ(third.openKey(Hive::kRootKey, {u"Software", u"After"}, key), ERROR_SUCCESS);
    ASSERT_EQ(third.queryValue(key, u"n", value), ERROR_SUCCESS);
    EXPECT_EQ(value.data, (std::vector<BYTE>{3, 0, 0, 0}));
}

TEST_F(HiveTest, FolderThatCannotBeMadeGivesAHiveInMemory) {
    // A plain file where a folder is needed, so no database can be created below it.
    std::ofstream(folder_ / "plain-file") << "not a folder";
    testing::internal::CaptureStderr();
    Hive hive(folder_ / "plain-file" / "user.db");
    std::string message = testing::internal::GetCapturedStderr();

    EXPECT_NE(message.find("in memory"), std::string::npos) << message;
    setNumber(hive, makeKey(hive, {u"Software"}), u"n", 1);
}

TEST_F(HiveTest, LogsEachChangeWithTheUpperCasePathOfItsKey) {
    Hive hive(file_);
    // Opening a new hive may log changes of its own, so only those after this point are compared.
    int64_t before = hive.lastChange();
    int64_t key = makeKey(hive, {u"Soft", u"Key"});
    setNumber(hive, key, u"v", 1);
    ASSERT_EQ(hive.deleteKey(key, false), ERROR_SUCCESS);

    auto changes = hive.changesAfter(before);
    struct Expected {
        std::u16string path;
        DWORD kinds;
        bool subtree;
    };
    // A new key is logged as a name change of its parent: Soft on the root, whose path is empty,
    // then Key on SOFT. Deleting gives two entries, one with all kinds for the key and everything
    // below it, then a name change for the parent.
    const std::vector<Expected> expected = {
        {u"", REG_NOTIFY_CHANGE_NAME, false},
        {u"SOFT", REG_NOTIFY_CHANGE_NAME, false},
        {u"SOFT\\KEY", REG_NOTIFY_CHANGE_LAST_SET, false},
        {u"SOFT\\KEY", ~DWORD(0), true},
        {u"SOFT", REG_NOTIFY_CHANGE_NAME, false},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].path, expected[i].path) << i;
        EXPECT_EQ(changes[i].kinds, expected[i].kinds) << i;
        EXPECT_EQ(changes[i].subtree, expected[i].subtree) << i;
    }
    EXPECT_EQ(hive.lastChange(), changes.back().sequence);
}

TEST_F(HiveTest, LogDropsOldEntriesButKeepsTheNewest) {
    Hive hive(file_);
    int64_t key = makeKey(hive, {u"Busy"});
    // Writes more entries than the 4096 that the test requires to be kept, so that the oldest can
    // be dropped.
    for (DWORD i = 0; i < 5000; ++i)
        setNumber(hive, key, u"n", i);
    auto changes = hive.changesAfter(0);
    ASSERT_FALSE(changes.empty());
    EXPECT_GT(changes.front().sequence, 1);
    EXPECT_EQ(changes.back().sequence, hive.lastChange());
    // Only a lower bound, so the hive is free to drop old entries in batches and hold somewhat
    // more than this at times.
    EXPECT_GE(changes.size(), 4096u);
}
