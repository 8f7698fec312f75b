#pragma once
// For tests: the stand-in's server library registered in the test's own
// registry, so that its classes are created through COM as a program
// creates them, and a profile switched on for one test.

#include <cstdlib>
#include <string>

class ScopedStandInServer {
public:
    // Loads the library and registers its classes; throws when it cannot.
    ScopedStandInServer();
    // Unregisters them.
    ~ScopedStandInServer();
    ScopedStandInServer(const ScopedStandInServer&) = delete;
    ScopedStandInServer& operator=(const ScopedStandInServer&) = delete;

    // Removes the registration before the end of the scope.
    void Unregister();

private:
    void* library_ = nullptr;
    bool registered_ = false;
};

class ScopedStandInProfile {
public:
    explicit ScopedStandInProfile(const std::string& words) {
        setenv("QN_STANDIN_PROFILE", words.c_str(), 1);
    }
    ~ScopedStandInProfile() { unsetenv("QN_STANDIN_PROFILE"); }
    ScopedStandInProfile(const ScopedStandInProfile&) = delete;
    ScopedStandInProfile& operator=(const ScopedStandInProfile&) = delete;
};
