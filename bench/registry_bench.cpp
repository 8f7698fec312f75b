// Reading and writing one preference value through a preference file, and
// the same read and write as a bare SQLite statement on the same hive file,
// taking turns, to show what the registry layer costs on top of the
// database ("speed_vs_bare_select" is the bare time over ours). The counters
// are in milliseconds an operation.

#include "bench/pairedbenchmark.h"
#include "framework/preffile.h"
#include "platform/testing/tempdir.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// The hives of this run, in a folder of their own.
struct RegistryFolder {
    TempDir folder{"registry-bench"};
    RegistryFolder() { setenv("QN_REGISTRY_DIR", folder.path().c_str(), 1); }
};
const RegistryFolder registryFolder;

PrefFile& benchPrefs() {
    static PrefFile* file = [] {
        auto* made = new PrefFile;
        made->SetLocation("Varnel", "Bench", "Values");
        made->SetLong("Number", 1);
        return made;
    }();
    return *file;
}

// A connection of its own on the user hive, and the statements on the row of
// the preference value that benchPrefs() wrote.
class BareHive {
public:
    BareHive() {
        benchPrefs();
        std::string file = (registryFolder.folder / "user.db").string();
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open the hive file");
        sqlite3_busy_timeout(db_, 10000);
        // As the hive's own connection commits.
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_stmt* find =
            prepare("SELECT key, fold FROM vals WHERE fold = x'004E0055004D004200450052'");
        if (sqlite3_step(find) != SQLITE_ROW)
            throw std::runtime_error("no preference value in the hive");
        key_ = sqlite3_column_int64(find, 0);
        sqlite3_finalize(find);
        select_ = prepare("SELECT type, data FROM vals WHERE key = ?1 AND fold = "
                          "x'004E0055004D004200450052'");
        update_ = prepare("UPDATE vals SET data = ?2 WHERE key = ?1 AND fold = "
                          "x'004E0055004D004200450052'");
    }
    LONG read() {
        sqlite3_bind_int64(select_, 1, key_);
        LONG value = 0;
        if (sqlite3_step(select_) == SQLITE_ROW)
            std::memcpy(&value, sqlite3_column_blob(select_, 1), sizeof value);
        sqlite3_reset(select_);
        return value;
    }
    void write(LONG value) {
        sqlite3_bind_int64(update_, 1, key_);
        sqlite3_bind_blob(update_, 2, &value, sizeof value, SQLITE_TRANSIENT);
        sqlite3_step(update_);
        sqlite3_reset(update_);
    }

private:
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return statement;
    }

    sqlite3* db_ = nullptr;
    int64_t key_ = 0;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
};

BareHive& bareHive() {
    static BareHive* hive = new BareHive;
    return *hive;
}

// Through a preference file beside the bare statement, taking turns.
void BM_PrefFileGetLong(benchmark::State& state) {
    PrefFile& file = benchPrefs();
    BareHive& hive = bareHive();
    LONG value = 0;
    RunPaired(
        state, "bare_select",
        [&] {
            file.GetLong("Number", value);
            benchmark::DoNotOptimize(value);
        },
        [&] { benchmark::DoNotOptimize(hive.read()); });
}
BENCHMARK(BM_PrefFileGetLong)->PAIRED_BENCHMARK_OPTIONS->Unit(benchmark::kMicrosecond);

void BM_PrefFileSetLong(benchmark::State& state) {
    PrefFile& file = benchPrefs();
    BareHive& hive = bareHive();
    LONG value = 0;
    RunPaired(
        state, "bare_update", [&] { file.SetLong("Number", ++value); },
        [&] { hive.write(++value); });
}
BENCHMARK(BM_PrefFileSetLong)->PAIRED_BENCHMARK_OPTIONS->Unit(benchmark::kMicrosecond);

// The value query alone, on a key opened once.
void BM_RegQueryValueExOnOpenKey(benchmark::State& state) {
    HKEY key = benchPrefs().OpenKey();
    LONG value = 0;
    for (auto _ : state) {
        DWORD size = sizeof value;
        RegQueryValueExA(key, "Number", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        benchmark::DoNotOptimize(value);
    }
    benchPrefs().CloseKey(key);
}
BENCHMARK(BM_RegQueryValueExOnOpenKey)->ComputeStatistics("min", MinimumOf);

} // namespace
