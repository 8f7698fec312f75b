#pragma once
// The field detail the stand-in hands with field errors.

#include "platform/engine/standin/standinobject.h"
#include "platform/engine/translationerrorinfo.h"

#include <string>

class ErrorInfoObject : public StandInObject<ITranslationErrorInfo> {
public:
    ErrorInfoObject(LONG field, std::u16string inflection, std::u16string value)
        : field_(field), inflection_(std::move(inflection)), value_(std::move(value)) {}

    HRESULT GetValueText(BSTR* value) override;
    HRESULT GetFieldID(LONG* field) override;
    HRESULT GetInflectionText(BSTR* inflection) override;

private:
    LONG field_;
    std::u16string inflection_;
    std::u16string value_;
};
