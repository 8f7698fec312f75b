#include "framework/localizedtext.h"

#include "editor/ui/textconversions.h"
#include "framework/uilanguage.h"
#include "platform/win/codepage.h"

std::string AnsiFromUtf8(std::string_view text) {
    return WideToMultiByte(MultiByteToWideInCodePage(std::string(text), CP_UTF8));
}

std::string FillFormat(std::string format, const std::vector<std::string>& texts,
                       std::string_view placeholder) {
    size_t at = 0;
    for (const std::string& text : texts) {
        at = format.find(placeholder, at);
        if (at == std::string::npos)
            break;
        format.replace(at, placeholder.size(), text);
        at += text.size();
    }
    return format;
}

std::string ByUILanguage(std::string_view english, std::string_view japanese) {
    if (GetUILanguage() == kUILanguageJapanese)
        return AnsiFromUtf8(japanese);
    return std::string(english);
}
