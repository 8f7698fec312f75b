#pragma once
// For the workers' tests: the program's application object with a main
// window (workers post WM_KICKIDLE to it) and a COM module whose lock count
// shows live workers, the stand-in engine registered in the test's registry
// and made through COM either on the test's (user-interface) thread, as the
// document makes it, or in an apartment of its own, the loop turned while a
// test waits, and the error window's lines.

#include "framework/appcommodule.h"
#include "framework/errorloggingtesting.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/engine/standin/standintesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class EngineHome { TestThread, OwnApartment };

std::string EngineHomeName(EngineHome home);

// Options of the stand-in's engine: name and value.
using EngineOptions = std::vector<std::pair<std::u16string, std::u16string>>;

class WorkersTest : public testing::Test {
public:
    // Turns the loop until `done`; false after 30 s.
    static bool WaitFor(const std::function<bool()>& done);
    // Turns the loop until the workers have let their objects go.
    static bool WaitForNoWorkers() {
        return WaitFor([] { return AppComModule::Current()->GetLockCount() == 0; });
    }

protected:
    void SetUp() override;
    void TearDown() override;

    // An engine of the stand-in's "EnglishJapanese Standard", made under the
    // profile `profile` (QN_STANDIN_PROFILE words) with `options` set. It
    // lives until the test ends.
    ComPtr<IDispatch> MakeEngine(EngineHome home, const std::string& profile = "",
                                 const EngineOptions& options = {});
    // Another of the stand-in's objects, which is no engine.
    ComPtr<IDispatch> MakeLocator();

private:
    std::unique_ptr<ScopedStandInServer> server_;
    std::vector<std::unique_ptr<ObjectApartment>> apartments_;
    AppComModule module_;
};
