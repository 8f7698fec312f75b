/*
 * Builds the information object and the application once for the whole test program and lends them
 * out by reference. The references hold only between the environment's SetUp and TearDown.
 */
#include "windowparts/windowpartstesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

int argc = 1;
char name[] = "windowparts_test";
char* argv[] = {name, nullptr};
std::unique_ptr<TranslationWindowInfo> info;
std::unique_ptr<TestApp> app;

class PartsEnvironment : public testing::Environment {
public:
    void SetUp() override {
        info = std::make_unique<TranslationWindowInfo>("QnPartsTest", "部品テスト", "Parts Test");
        app = std::make_unique<TestApp>(argc, argv);
    }
    void TearDown() override {
        // Reverse order of SetUp, so the information outlives the application.
        app.reset();
        info.reset();
    }
};

// Registered during static initialization, before the tests run; googletest owns and deletes the
// environment.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new PartsEnvironment);

} // namespace

TestApp& PartsApp() {
    return *app;
}

TranslationWindowInfo& PartsInfo() {
    return *info;
}

UILanguageScope::UILanguageScope(LONG language) : saved_(GetUILanguage()) {
    SetUILanguage(language);
}

UILanguageScope::~UILanguageScope() {
    SetUILanguage(saved_);
}
