#include "platform/testing/privatebus.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

PrivateBus::PrivateBus() {
    std::string socket = (folder_ / "bus").string();
    address_ = "unix:path=" + socket;
    daemon_ = std::make_unique<ChildProcess>(
        "/usr/bin/dbus-daemon",
        std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--address=" + address_});
    // The daemon makes its socket once it listens.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool PrivateBus::running() const {
    return daemon_ && daemon_->started() && std::filesystem::exists(folder_ / "bus");
}

void PrivateBus::end() {
    daemon_.reset();
}

BusEnvironment::BusEnvironment(const PrivateBus& bus) {
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        previous_ = previous;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
}

BusEnvironment::~BusEnvironment() {
    setenv("DBUS_SESSION_BUS_ADDRESS", previous_.c_str(), 1);
}
