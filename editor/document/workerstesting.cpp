#include "editor/document/workerstesting.h"

#include "editor/document/workerthread.h"
#include "engine/enginegenerations.h"
#include "engine/engineoptionsptr.h"
#include "framework/apptesting.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/engine/translationengineinfo.h"
#include "platform/engine/translationenginelocator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr DWORD kClassContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
// Only a hang should reach it: on a crowded machine every hand-off of a
// long request may wait a scheduler slice for its thread.
constexpr int kWaitLimitMs = 120000;

ComPtr<IDispatch> createLocator() {
    ComPtr<IDispatch> locator;
    CoCreateInstance(CLSID_TranslationEngineLocator, nullptr, kClassContext, IID_IDispatch,
                     locator.putVoid());
    return locator;
}

ComPtr<IDispatch> createEngine(const EngineOptions& options) {
    auto locator = createLocator().query<ITranslationEngineLocator>();
    if (!locator)
        return nullptr;
    ComPtr<IDispatch> info;
    locator->GetEngineInfoByName(ComBstr(std::u16string_view(u"EnglishJapanese Standard")).get(),
                                 info.put());
    ComPtr<IDispatch> engine;
    if (auto description = info.query<ITranslationEngineInfo>())
        description->CreateEngine(engine.put());
    if (engine && !options.empty()) {
        EngineOptionsPtr set(EngineGenerations(engine.get()).GetPreferences().get());
        for (const auto& [name, value] : options)
            set.SetOption(name, value);
    }
    return engine;
}

void ensureMainWindow() {
    if (!App().MainWindow())
        App().SetMainWindow(new QWidget);
}

} // namespace

std::string EngineHomeName(EngineHome home) {
    return home == EngineHome::TestThread ? "TestThread" : "OwnApartment";
}

void WorkersTest::SetUp() {
    // S_OK is demanded rather than any success: CoInitialize answers S_FALSE on a thread already
    // in COM, so an earlier test that did not leave is caught here.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ensureMainWindow();
    server_ = std::make_unique<ScopedStandInServer>();
    ClearErrorLines();
}

void WorkersTest::TearDown() {
    // The injected failure is a process-wide value, so it is reset before anything else. The
    // workers must be gone before their engines' apartments are destroyed, and COM is left last.
    SetTakeOverFailureForTesting(S_OK);
    EXPECT_TRUE(WaitForNoWorkers()) << "a worker was not let go";
    apartments_.clear();
    server_.reset();
    CoUninitialize();
}

ComPtr<IDispatch> WorkersTest::MakeEngine(EngineHome home, const std::string& profile,
                                          const EngineOptions& options) {
    ScopedStandInProfile scoped(profile);
    if (home == EngineHome::TestThread)
        return createEngine(options);
    apartments_.push_back(std::make_unique<ObjectApartment>(
        [&] { return ComPtr<IUnknown>(createEngine(options)); }, IID_IDispatch));
    return apartments_.back()->object<IDispatch>();
}

ComPtr<IDispatch> WorkersTest::MakeLocator() {
    return createLocator();
}

bool WorkersTest::WaitFor(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    // Has no handler: its ticks only end WaitForMoreEvents, which would otherwise sleep until some
    // event came, so `done` and the time limit are looked at about every 100 ms even in a quiet
    // loop.
    QTimer guard;
    guard.start(100);
    while (!done()) {
        if (waited.elapsed() > kWaitLimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
