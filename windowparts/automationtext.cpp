#include "windowparts/automationtext.h"

#include "platform/win/codepage.h"

// Takes the stored length, so embedded nulls survive; a null BSTR gives an empty text.
std::u16string TextOfBstr(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

// Characters missing from the ANSI code page are lost.
std::string AnsiOfBstr(BSTR text) {
    std::string ansi;
    WideToMultiByteString(CP_ACP, 0, TextOfBstr(text), ansi);
    return ansi;
}

std::u16string WideOfAnsi(const std::string& text) {
    std::u16string wide;
    MultiByteToWideString(CP_ACP, 0, text, wide);
    return wide;
}
