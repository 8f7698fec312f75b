/*
 * Checks that a watch set with RegNotifyChangeKeyValue reports the changes its filter and subtree
 * flag cover and stays quiet for others, that it fires once, and that deleting or closing the key
 * ends it. A watch has to be armed before the change is made, as it reports only what follows. An
 * expected signal gets a long timeout and returns early, while silence has to be waited out in
 * full. Changes also come from a second thread and from a child process.
 */
#include "platform/registry/registry.h"

#include "platform/registry/registrytesting.h"
#include "platform/testing/childprocess.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Long enough for any machine to deliver a change; only a failing test waits
// that long.
constexpr DWORD kDeliveryMs = 10000;
// How long a change that must not be reported is given to show up.
constexpr DWORD kQuietMs = 200;

using RegistryNotify = RegistryKeyTest;

} // namespace

TEST_F(RegistryNotify, SignalsTheChangesItWatchesFor) {
    struct Case {
        const char* label;
        DWORD filter;
        BOOL subtree;
        std::function<void(HKEY key)> change;
        bool signalled;
    };
    // The cases share one key and depend on their order: the second deletes the value the first
    // set, and the fourth deletes the subkey the third made.
    const std::vector<Case> cases = {
        {"value set", REG_NOTIFY_CHANGE_LAST_SET, FALSE, [](HKEY key) { setNumber(key, u"n", 1); },
         true},
        {"value deleted", REG_NOTIFY_CHANGE_LAST_SET, FALSE,
         [](HKEY key) { RegDeleteValueW(key, u"n"); }, true},
        {"subkey made, values watched", REG_NOTIFY_CHANGE_LAST_SET, FALSE,
         [](HKEY key) { RegCloseKey(create(key, u"Made")); }, false},
        {"subkey deleted, names watched", REG_NOTIFY_CHANGE_NAME, FALSE,
         [](HKEY key) { RegDeleteKeyW(key, u"Made"); }, true},
        {"value below, no subtree", REG_NOTIFY_CHANGE_LAST_SET, FALSE,
         [](HKEY key) { setNumber(create(key, u"Sub"), u"n", 1); }, false},
        {"value below, subtree", REG_NOTIFY_CHANGE_LAST_SET, TRUE,
         [](HKEY key) { setNumber(create(key, u"Sub"), u"n", 2); }, true},
        {"sibling key", REG_NOTIFY_CHANGE_LAST_SET, TRUE,
         [](HKEY) { setNumber(create(HKEY_CURRENT_USER, u"Software\\Sibling"), u"n", 1); }, false},
    };
    for (const Case& c : cases) {
        ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_EQ(RegNotifyChangeKeyValue(key_, c.subtree, c.filter, event.get(), TRUE),
                  ERROR_SUCCESS);
        c.change(key_);
        // The three quiet cases each use up the whole kQuietMs, about 600 ms together.
        DWORD wait = WaitForSingleObject(event.get(), c.signalled ? kDeliveryMs : kQuietMs);
        EXPECT_EQ(wait, c.signalled ? WAIT_OBJECT_0 : WAIT_TIMEOUT) << c.label;
        // Ends a watch that was not signalled, so the next case starts clean.
        HKEY fresh = create(HKEY_CURRENT_USER, path_.c_str());
        // The new handle is opened before the old one is closed. Closing also signals the old
        // event, but its wait has been checked by now.
        RegCloseKey(key_);
        key_ = fresh;
    }
}

TEST_F(RegistryNotify, SignalsOnceThenNeedsArmingAgain) {
    ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_EQ(RegNotifyChangeKeyValue(key_, FALSE, REG_NOTIFY_CHANGE_LAST_SET, event.get(), TRUE),
              ERROR_SUCCESS);
    setNumber(key_, u"n", 1);
    ASSERT_EQ(WaitForSingleObject(event.get(), kDeliveryMs), WAIT_OBJECT_0);
    // The event is manual-reset, so without this the second wait would still see the first signal.
    ResetEvent(event.get());
    setNumber(key_, u"n", 2);
    EXPECT_EQ(WaitForSingleObject(event.get(), kQuietMs), WAIT_TIMEOUT);
}

TEST_F(RegistryNotify, DeletingTheWatchedKeySignalsAnyFilter) {
    HKEY watched = create(key_, u"Watched");
    ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Setting values or making subkeys does not match this filter, so the signal can only come
    // from the deletion.
    ASSERT_EQ(
        RegNotifyChangeKeyValue(watched, FALSE, REG_NOTIFY_CHANGE_ATTRIBUTES, event.get(), TRUE),
        ERROR_SUCCESS);
    // The parent's path is deleted, so the watched key goes as part of a tree and not by name.
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()), ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(event.get(), kDeliveryMs), WAIT_OBJECT_0);
    ScopedHandle again(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The handle is still open but its key is gone, which gives ERROR_KEY_DELETED and arms
    // nothing.
    EXPECT_EQ(
        RegNotifyChangeKeyValue(watched, FALSE, REG_NOTIFY_CHANGE_LAST_SET, again.get(), TRUE),
        ERROR_KEY_DELETED);
    RegCloseKey(watched);
}

TEST_F(RegistryNotify, ClosingTheKeyEndsItsWatchAndSignals) {
    HKEY watched = create(key_, u"Watched");
    ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_EQ(RegNotifyChangeKeyValue(watched, TRUE, REG_NOTIFY_CHANGE_LAST_SET, event.get(), TRUE),
              ERROR_SUCCESS);
    RegCloseKey(watched);
    // A timeout of 0 requires the signal to be there already when RegCloseKey returns.
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
}

TEST_F(RegistryNotify, SynchronousCallReturnsAfterTheChange) {
    std::thread writer([path = path_] {
        // Gives the main thread time to start waiting. A write made before the watch is armed
        // would go unreported, and the call would wait without end. The thread takes a copy of the
        // path and opens its own handle.
        Sleep(50);
        setNumber(create(HKEY_CURRENT_USER, path.c_str()), u"n", 1);
    });
    // A null event is valid here because the waiting form does not use it.
    EXPECT_EQ(RegNotifyChangeKeyValue(key_, FALSE, REG_NOTIFY_CHANGE_LAST_SET, nullptr, FALSE),
              ERROR_SUCCESS);
    writer.join();
}

TEST_F(RegistryNotify, FiltersAndEventsAreChecked) {
    ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_EQ(RegNotifyChangeKeyValue(key_, FALSE, 0, event.get(), TRUE), ERROR_INVALID_PARAMETER);
    // 0x20 lies outside the four known filter bits.
    EXPECT_EQ(RegNotifyChangeKeyValue(key_, FALSE, 0x20, event.get(), TRUE),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegNotifyChangeKeyValue(key_, FALSE, REG_NOTIFY_CHANGE_NAME, nullptr, TRUE),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryNotify, AnotherProcessesWriteWakesTheWaiter) {
    ScopedHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    ASSERT_EQ(RegNotifyChangeKeyValue(key_, TRUE, REG_NOTIFY_CHANGE_LAST_SET, event.get(), TRUE),
              ERROR_SUCCESS);
    // Copies each UTF-16 unit into one char, which is right only for an ASCII path.
    std::string path(path_.begin(), path_.end());
    ChildProcess peer(REGISTRY_PEER, {"set", path + "\\Deep", "n", "42"});
    ASSERT_TRUE(peer.started());
    // The child has finished its write before the event is waited for, so the timeout below covers
    // the delivery alone.
    ASSERT_EQ(peer.wait(), 0);
    EXPECT_EQ(WaitForSingleObject(event.get(), kDeliveryMs), WAIT_OBJECT_0);
    // The value is read back in this process: 42 as a little-endian DWORD.
    EXPECT_EQ(valueAt(key_, u"Deep", u"n"), (std::vector<BYTE>{42, 0, 0, 0}));
}
