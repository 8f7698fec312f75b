#pragma once
// A session bus of a test's own, run by a dbus-daemon of its own, that the
// test can end under the programs connected to it. Programs started while
// a BusEnvironment lives connect to it.

#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <memory>
#include <string>

class PrivateBus {
public:
    PrivateBus();
    // Whether the daemon listens.
    bool running() const;
    const std::string& address() const { return address_; }
    // Ends the daemon: its clients lose their connection.
    void end();

private:
    TempDir folder_{"private-bus"};
    std::string address_;
    std::unique_ptr<ChildProcess> daemon_;
};

// Points DBUS_SESSION_BUS_ADDRESS at `bus` until it goes.
class BusEnvironment {
public:
    explicit BusEnvironment(const PrivateBus& bus);
    ~BusEnvironment();
    BusEnvironment(const BusEnvironment&) = delete;
    BusEnvironment& operator=(const BusEnvironment&) = delete;

private:
    std::string previous_;
};
