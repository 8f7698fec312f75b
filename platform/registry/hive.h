#pragma once
// One hive: a tree of keys with typed values in one SQLite database file,
// shared safely by every thread and process that opens the same file. Each
// write also logs which key changed, so that waiting watchers anywhere can
// be told.

#include "platform/win/wintypes.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SqliteDatabase;
struct RegistryTree;

struct RegistryValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

// One logged change. `path` is the upper-case path of the key; `kinds` are
// REG_NOTIFY_CHANGE_* bits; with `subtree` every key under the path changed
// too (it was deleted).
struct RegistryChange {
    int64_t sequence = 0;
    std::u16string path;
    DWORD kinds = 0;
    bool subtree = false;
};

class Hive {
public:
    static constexpr int64_t kRootKey = 1;

    // Opens the hive file, making it when missing. A file that cannot be read
    // as a hive (damaged, empty, of another schema, or with keys that do not
    // form one tree) is moved aside, with its pending log, and a fresh hive is
    // made in its place, with one line on stderr; when not even that works
    // the hive lives in memory. Before each write the hive checks that its
    // path still names the file it opened, and opens the new file otherwise
    // (another process moved a damaged hive aside).
    explicit Hive(std::filesystem::path file);
    ~Hive();
    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // What was wrong with the file at its last opening and what became of
    // it ("is damaged; it was moved to ..."); empty when it was sound or new.
    std::string problem();

    // Notes that the hive file, as it is now, is sound, so that the next
    // opening need not check it through (closing the hive does the same).
    // Not for a hive in memory or one whose file was replaced; nothing when
    // another thread is using the hive.
    void RememberSound();

    // Keys are named by their id and found by a path of names below a key.
    // Results are Win32 error codes: ERROR_FILE_NOT_FOUND for a missing key
    // or value, ERROR_KEY_DELETED for a key deleted after it was found, or
    // found in a hive file that was since replaced (the root stays valid).
    LONG openKey(int64_t parent, const std::vector<std::u16string>& path, int64_t& key);
    LONG createKey(int64_t parent, const std::vector<std::u16string>& path, int64_t& key,
                   bool& created);
    // The upper-case path from the root, names joined by backslashes.
    LONG keyPath(int64_t key, std::u16string& path);
    LONG queryValue(int64_t key, std::u16string_view name, RegistryValue& value);
    LONG setValue(int64_t key, std::u16string_view name, DWORD type, const BYTE* data, size_t size);
    LONG deleteValue(int64_t key, std::u16string_view name);
    // Without `withSubkeys` a key that has subkeys stays (ERROR_ACCESS_DENIED).
    // The root cannot be deleted.
    LONG deleteKey(int64_t key, bool withSubkeys);
    // Deletes every value and subkey and keeps the key.
    LONG clearKey(int64_t key);
    // Puts `tree` in place of the key's values and subkeys, in one write.
    LONG replaceTree(int64_t key, const RegistryTree& tree);
    LONG enumKey(int64_t key, DWORD index, std::u16string& name, FILETIME& lastWrite);
    LONG enumValue(int64_t key, DWORD index, std::u16string& name, RegistryValue& value);

    // The sequence number of the newest logged change (0 when none), and the
    // changes after a given one. Old entries are dropped from the log; a
    // reader that finds a gap must assume it missed something.
    int64_t lastChange();
    std::vector<RegistryChange> changesAfter(int64_t sequence);

private:
    // The file a database connection has open: its device and inode.
    struct FileIdentity {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    // Check::File first makes sure that the path still names the open file
    // (writes do; reads do not pay for it).
    enum class Check { None, File };

    // Runs one operation under the lock; a SQLite failure gives `failure`.
    template <typename Result, typename Operation>
    Result run(Check check, Result failure, Operation operation);
    // One row of a query by key and position, or ERROR_NO_MORE_ITEMS.
    template <typename Read> LONG enumerate(int64_t key, DWORD index, const char* sql, Read read);
    void open();
    // Opens the file when it is a sound hive; otherwise says why not in
    // `problem` (empty when the file is missing).
    bool openSound(std::string& problem);
    void openDatabase(int flags);
    // The pending log (WAL) and how commits reach the disk.
    void useLog();
    // Moves a long pending log into the file, when nobody else uses it.
    void shortenLog();
    void makeFresh();
    // Moves the file and its log aside; false (with the hive in memory) when
    // that fails. Adds where the file went to `problem`.
    bool moveAside(std::string& problem);
    void adopt(std::optional<FileIdentity> identity);
    void openInMemory(const std::string& reason);
    void makeSchema();
    void rememberSound();
    bool replacedBehindUs() const;
    // Key ids carry the generation of the file they were found in; a key id
    // of another generation is no row (0) of this one.
    int64_t rowOf(int64_t key) const;
    int64_t keyOf(int64_t row) const;
    bool keyExists(int64_t key);
    std::u16string pathOf(int64_t key);
    int64_t findSubkey(int64_t parent, const std::u16string& folded);
    int64_t findSubkeyCount(int64_t key);
    void removeSubtree(int64_t key, bool withKey);
    void insertTree(int64_t key, const RegistryTree& tree);
    void logChange(int64_t key, DWORD kinds, bool subtree);
    void touch(int64_t key);

    std::filesystem::path file_;
    std::mutex mutex_;
    std::unique_ptr<SqliteDatabase> db_;
    // The file open now (none for a hive in memory), and one that reported
    // damage while in use, to be moved aside even when its checks pass.
    std::optional<FileIdentity> identity_;
    std::optional<FileIdentity> damaged_;
    int64_t generation_ = 0;
    bool opened_ = false;
    std::string problem_;
};
