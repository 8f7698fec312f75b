#pragma once
// The engine locator held as its object and its locator interface. Every
// operation throws a failed HRESULT as HResultException, E_NOINTERFACE when
// the locator interface is missing. Narrow texts are in the ANSI code page.

#include "engine/translationengineinfoptr.h"
#include "platform/com/activation.h"
#include "platform/engine/translationenginelocator.h"

#include <string>
#include <string_view>
#include <vector>

// The contexts engine access creates the engine's classes in: an in-process
// server or handler, or a local server.
inline constexpr DWORD kEngineClassContext =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

class TranslationEngineLocatorPtr {
public:
    TranslationEngineLocatorPtr() = default;

    // Creates the locator; throws TranslationEngineLocatorCreationError when
    // that fails. A locator without its interface is kept, and fails later.
    void Create();

    std::vector<std::u16string> GetPairNames(bool usable) const;
    // The languages engines translate from and into, in the engine's order.
    std::vector<std::u16string> GetSourceLanguageNames(bool usable) const;
    std::vector<std::u16string> GetTargetLanguageNames(bool usable) const;
    std::vector<std::string> GetPairNamesA(bool usable) const;
    std::vector<std::u16string> GetEngineNamesForPair(std::u16string_view pair, bool usable) const;
    std::vector<std::string> GetEngineNamesForPair(std::string_view pair, bool usable) const;
    std::vector<TranslationEngineInfoPtr> GetEngineInfosByName(std::u16string_view engine) const;
    std::vector<TranslationEngineInfoPtr> GetEngineInfosByName(std::string_view engine) const;
    TranslationEngineInfoPtr GetEngineInfoByName(std::u16string_view engine) const;
    TranslationEngineInfoPtr GetEngineInfoByName(std::string_view engine) const;

private:
    ITranslationEngineLocator& locator() const;

    // Released in reverse: the interface, then the object.
    ComPtr<IDispatch> object_;
    ComPtr<ITranslationEngineLocator> locator_;
};

// Narrow lists from wide ones and back, in the ANSI code page.
std::vector<std::string> ToAnsiList(const std::vector<std::u16string>& list);
