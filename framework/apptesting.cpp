/*
 * Builds the shared information and application objects before the first test and removes them
 * after the last, through a GoogleTest environment.
 */
#include "framework/apptesting.h"

#include "framework/uilanguage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

int argc = 1;
char name[] = "framework_app_test";
char* argv[] = {name, nullptr};
std::unique_ptr<TestInfo> info;
std::unique_ptr<TestApp> app;

class AppEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // The information object is made first and destroyed last, so the application never exists
        // without it.
        info = std::make_unique<TestInfo>();
        app = std::make_unique<TestApp>(argc, argv);
    }
    void TearDown() override {
        app.reset();
        info.reset();
    }
};

// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace

// Valid only between SetUp and TearDown; outside them the pointer is null.
TestApp& App() {
    return *app;
}

TestInfo& Info() {
    return *info;
}

UILanguageScope::UILanguageScope(LONG language) : saved_(GetUILanguage()) {
    SetUILanguage(language);
}

UILanguageScope::~UILanguageScope() {
    SetUILanguage(saved_);
}
