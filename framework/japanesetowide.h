#pragma once
// EUC-JP or ISO-2022-JP decoded straight to UTF-16: the characters their
// converter to Shift-JIS and then code page 932 give, without the Shift-JIS
// in between. Text written in pieces decodes as written whole, a character
// split between two writes included.

#include "framework/euctoshiftjisconvertor.h"
#include "framework/japanesecodetype.h"
#include "framework/seventoshiftjisconvertor.h"
#include "platform/win/conversionoutput.h"
#include "platform/win/shiftjisdecoder.h"

#include <string>

class JapaneseToWide {
public:
    // `type` is kCodeTypeEuc, or one of the escape types for ISO-2022-JP;
    // the text is appended to `text`.
    JapaneseToWide(JapaneseCodeType type, std::u16string& text);

    void Write(const char* bytes, size_t count);
    // No more input: a character the end cut off becomes U+30FB.
    void End();

private:
    bool euc_;
    ConversionOutput out_;
    ShiftJisDecoder decoder_;
    EUCToShiftJISConvertor fromEuc_;
    SevenToShiftJISConvertor fromJis_;
};
