/*
 * Registers a class factory under the real locator's CLSID, so code that creates the engine
 * locator through COM in this process gets a Locator from here. The fake, its factory and the
 * locators share one State, which is why SetPairs and FailWith also change the answers of locators
 * already handed out.
 */
#include "browser/infostore/fakepairlocator.h"

#include "platform/com/classobjects.h"
#include "platform/com/dispatchof.h"
#include "platform/com/functionclassfactory.h"
#include "platform/engine/standin/variantarrays.h"
#include "platform/engine/translationenginelocator.h"

// Held by shared_ptr, since a locator may outlive the fake that configured it.
struct FakePairLocator::State {
    std::vector<std::u16string> usable;
    std::vector<std::u16string> direct;
    HRESULT failure = S_OK;
    int made = 0;
};

namespace {

class Locator : public ComObject<DispatchOf<ITranslationEngineLocator>> {
public:
    explicit Locator(std::shared_ptr<FakePairLocator::State> state) : state_(std::move(state)) {
        ++state_->made;
    }

    HRESULT GetPairNames(LONG usable, VARIANT* names) override {
        if (FAILED(state_->failure))
            return state_->failure;
        // A nonzero flag asks for the usable pairs, zero for the direct ones.
        return PutBstrArray(usable ? state_->usable : state_->direct, names);
    }
    HRESULT GetSourceLanguageNames(LONG, VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetTargetLanguageNames(LONG, VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetEngineNamesForPair(BSTR, LONG, VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetEngineInfosByName(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetEngineInfoByName(BSTR, IDispatch**) override { return E_NOTIMPL; }

private:
    std::shared_ptr<FakePairLocator::State> state_;
};

} // namespace

FakePairLocator::FakePairLocator(std::vector<std::u16string> usable,
                                 std::vector<std::u16string> direct)
    : state_(std::make_shared<State>()) {
    SetPairs(std::move(usable), std::move(direct));
    DWORD cookie = 0;
    // The factory captures this copy and not `this`, so it does not depend on the fake's lifetime.
    auto state = state_;
    CoRegisterClassObject(CLSID_TranslationEngineLocator,
                          MakeComObject<FunctionClassFactory>([state] {
                              return ComPtr<IUnknown>(MakeComObject<Locator>(state)->unknown());
                          })->unknown(),
                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    cookie_ = cookie;
}

FakePairLocator::~FakePairLocator() {
    // Ends new creations through this registration; locators already made keep their share of the
    // state.
    CoRevokeClassObject(DWORD(cookie_));
}

void FakePairLocator::SetPairs(std::vector<std::u16string> usable,
                               std::vector<std::u16string> direct) {
    state_->usable = std::move(usable);
    state_->direct = std::move(direct);
}

void FakePairLocator::FailWith(HRESULT hr) {
    state_->failure = hr;
}

int FakePairLocator::Made() const {
    return state_->made;
}
