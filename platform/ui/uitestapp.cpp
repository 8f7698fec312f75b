/*
 * Makes one TestUiApp before the first test runs and destroys it after the last, through a gtest
 * environment registered during static initialization; App() may be called only between the two.
 */
#include "platform/ui/uitestapp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

int argc = 1;
char name[] = "platform_ui_test";
char* argv[] = {name, nullptr};
std::unique_ptr<TestUiApp> app;

class AppEnvironment : public testing::Environment {
public:
    void SetUp() override { app = std::make_unique<TestUiApp>(argc, argv); }
    void TearDown() override { app.reset(); }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace

TestUiApp& App() {
    return *app;
}
