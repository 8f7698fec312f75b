/*
 * Tests the watcher on registry keys under HKEY_CURRENT_USER, with changes made by the test itself
 * and by a child process. The watcher's thread calls a counting notifier, and the test thread
 * blocks on that count with a time limit. Each watching test declares its notifier before the
 * watcher: locals are destroyed in reverse, so a watch still running at the end is stopped and its
 * thread joined while the notifier exists.
 */
#include "framework/registrykeywatcher.h"

#include "framework/prefstesting.h"
#include "platform/testing/childprocess.h"
#include "platform/win/hresult.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

const std::string kFonts = "Software\\Varnel\\Quorin\\CommonPreferences\\Fonts";
constexpr DWORD kNameAndLastSet = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
// Only a failing test waits this long.
constexpr auto kDelivery = std::chrono::seconds(10);
// Passing tests wait this out in full wherever they expect silence; a notification arriving later
// would go unnoticed.
constexpr auto kQuiet = std::chrono::milliseconds(200);

class CountingNotifier : public RegistryKeyWatcher::Notifier {
public:
    void Changed() override {
        // The hook runs before the count rises and outside the lock, so a test woken by the first
        // count knows that the hook has already returned.
        if (onChange)
            onChange();
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // True once Changed has been called at least `n` times in all.
    template <typename Duration> bool waitFor(int n, Duration limit) {
        std::unique_lock lock(mutex_);
        // The predicate is checked before sleeping, so calls made before the wait count too. The
        // total is never reset.
        return changed_.wait_for(lock, limit, [&] { return count_ >= n; });
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    // Runs on the watcher's thread, not the test's.
    std::function<void()> onChange;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

class RegistryKeyWatcherTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // The watcher opens an existing key and never makes one, so the key has to be there before
        // watchFonts.
        plant(kFonts, "Japanese", REG_BINARY, {1});
    }
    RegistryKeyWatcher watchFonts(CountingNotifier& notifier) {
        return RegistryKeyWatcher(&notifier, HKEY_CURRENT_USER, kFonts.c_str(), true,
                                  kNameAndLastSet);
    }
};

} // namespace

TEST_F(RegistryKeyWatcherTest, TellsOfChangesToTheKeyAndItsSubkeys) {
    CountingNotifier notifier;
    RegistryKeyWatcher watcher = watchFonts(notifier);
    plant(kFonts, "English", REG_BINARY, {2});
    // Changes made close together can share one signal of the auto-reset event, so the first is
    // awaited before the second is made.
    EXPECT_TRUE(notifier.waitFor(1, kDelivery));
    plant(kFonts + "\\Extra", "Chinese", REG_BINARY, {3});
    EXPECT_TRUE(notifier.waitFor(2, kDelivery));
}

TEST_F(RegistryKeyWatcherTest, TellsOfAChangeMadeByAnotherProcess) {
    CountingNotifier notifier;
    RegistryKeyWatcher watcher = watchFonts(notifier);
    ChildProcess settingsEditor(REGISTRY_PEER, {"set", kFonts, "Japanese", "60"});
    ASSERT_TRUE(settingsEditor.started());
    ASSERT_EQ(settingsEditor.wait(), 0);
    EXPECT_TRUE(notifier.waitFor(1, kDelivery));
}

TEST_F(RegistryKeyWatcherTest, MissingKeyThrowsEFail) {
    CountingNotifier notifier;
    try {
        RegistryKeyWatcher watcher(&notifier, HKEY_CURRENT_USER, "Software\\Missing", true,
                                   kNameAndLastSet);
        // Reached only if the constructor accepted the missing key. An exception of another type
        // escapes the handler and fails the test as well.
        FAIL() << "no exception";
    } catch (int32_t error) {
        EXPECT_EQ(error, E_FAIL);
    }
}

TEST_F(RegistryKeyWatcherTest, StopEndsTheWatchAndIsHarmlessWithoutOne) {
    RegistryKeyWatcher never;
    never.Stop();
    EXPECT_FALSE(never.IsWatching());

    CountingNotifier notifier;
    RegistryKeyWatcher watcher = watchFonts(notifier);
    EXPECT_TRUE(watcher.IsWatching());
    watcher.Stop();
    EXPECT_FALSE(watcher.IsWatching());
    // Stop has joined the thread by now, so no call can still be on its way.
    plant(kFonts, "English", REG_BINARY, {2});
    EXPECT_FALSE(notifier.waitFor(1, kQuiet));
}

TEST_F(RegistryKeyWatcherTest, AssigningStopsOrStartsAnIndependentWatch) {
    CountingNotifier notifier;
    RegistryKeyWatcher watcher = watchFonts(notifier);
    RegistryKeyWatcher second;
    // Copy assignment opens the key again and starts its own thread, so ending the first watch
    // leaves this one running.
    second = watcher; // a second watch of the same key
    EXPECT_TRUE(second.IsWatching());
    watcher = RegistryKeyWatcher(); // stops the first
    EXPECT_FALSE(watcher.IsWatching());

    plant(kFonts, "English", REG_BINARY, {2});
    EXPECT_TRUE(notifier.waitFor(1, kDelivery));
    EXPECT_FALSE(notifier.waitFor(2, kQuiet)); // told once: only one watch is left
}

TEST_F(RegistryKeyWatcherTest, StopFromInsideChangedDoesNotHang) {
    CountingNotifier notifier;
    RegistryKeyWatcher watcher = watchFonts(notifier);
    // Here Stop is on the watcher's own thread: it marks the state orphaned and returns, since
    // waiting would mean waiting for itself.
    notifier.onChange = [&] { watcher.Stop(); };
    plant(kFonts, "English", REG_BINARY, {2});
    ASSERT_TRUE(notifier.waitFor(1, kDelivery));
    EXPECT_FALSE(watcher.IsWatching());
}

TEST_F(RegistryKeyWatcherTest, KeepsWatchingAKeyThatWasDeletedAndMadeAgain) {
    CountingNotifier notifier;
    RegistryKeyWatcher watcher = watchFonts(notifier);
    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, kFonts.c_str()), ERROR_SUCCESS);
    ASSERT_TRUE(notifier.waitFor(1, kDelivery));
    // Found again at the next re-arming, at most one period later.
    plant(kFonts, "Japanese", REG_BINARY, {4});
    ASSERT_TRUE(notifier.waitFor(2, kDelivery));
    // The count is read, not taken to be 2: a key found again while a signal is handled is told
    // twice, by armOrFindAgain and by run.
    int seen = notifier.count();
    plant(kFonts, "English", REG_BINARY, {5});
    EXPECT_TRUE(notifier.waitFor(seen + 1, kDelivery));
}
