#pragma once
// For tests: the built-in scheme loaded into a scheme object, and an error
// object that records what the scheme loader reports.

#include "webproxy/markup/markupschemeloader.h"
#include "webproxy/markup/markuptags.h"

#include "platform/com/dispatchobject.h"
#include "platform/engine/translationerror.h"

#include <string>
#include <vector>

inline void LoadBuiltinScheme(SGMLMarkupTags& scheme, TokenTextStore* store) {
    MarkupSchemeLoader().Load(scheme, "builtin://HTMLMarkup", store, nullptr);
}

class RecordedErrors : public DispatchObject<ITranslationError> {
public:
    struct Report {
        LONG severity;
        LONG code;
        std::u16string argument;
        std::u16string summary;
    };

    HRESULT LogError(LONG severity, LONG code, VARIANT a1, VARIANT, VARIANT, VARIANT,
                     BSTR summary) override {
        std::u16string argument;
        if (a1.vt == VT_BSTR && a1.bstrVal)
            argument = a1.bstrVal;
        reports.push_back({severity, code, argument, summary ? summary : u""});
        return S_OK;
    }

    std::vector<Report> reports;
};
