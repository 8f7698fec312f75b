#include "typing/typingtesting.h"

#include "platform/com/apartment.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/widgetapplication.h"

namespace {

ScopedStandInServer* server = nullptr;

} // namespace

void TypingEngineTest::SetUpTestSuite() {
    StartTestWidgetApplication();
    CoInitialize(nullptr);
    server = new ScopedStandInServer;
}

void TypingEngineTest::TearDownTestSuite() {
    delete server;
    server = nullptr;
    CoUninitialize();
}
