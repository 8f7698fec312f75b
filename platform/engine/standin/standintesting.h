#pragma once
// For tests: the stand-in's classes as the engine's classes, and a profile
// switched on for one test.

#include "engine/engineclasses.h"
#include "platform/engine/standin/standinclasses.h"

#include <cstdlib>
#include <string>

class ScopedStandInClasses : public EngineClassSource {
public:
    ScopedStandInClasses() { SetEngineClassSource(this); }
    ~ScopedStandInClasses() override { SetEngineClassSource(nullptr); }

    HRESULT CreateInstance(REFCLSID clsid, REFIID iid, void** object) override {
        return CreateStandInObject(clsid, iid, object);
    }
    HRESULT ClassIdFromProgId(std::u16string_view progId, CLSID* clsid) override {
        return StandInClassIdFromProgId(progId, clsid);
    }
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
