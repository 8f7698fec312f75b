/*
 * Picks a text by the UI language and turns the UTF-8 of the sources into UTF-16 or, for 8-bit
 * callers, on into the ANSI code page. Both FillFormat overloads hand their work to one template,
 * so placeholders are treated alike in 8-bit and 16-bit texts.
 */
#include "framework/localizedtext.h"

#include "framework/textconversions.h"
#include "framework/uilanguage.h"
#include "platform/win/codepage.h"

std::string AnsiFromUtf8(std::string_view text) {
    return WideToMultiByte(MultiByteToWideInCodePage(std::string(text), CP_UTF8));
}

namespace {

template <class String, class View>
String fillFormat(String format, const std::vector<String>& texts, View placeholder) {
    size_t at = 0;
    for (const String& text : texts) {
        at = format.find(placeholder, at);
        // No placeholder is left, so the remaining texts are dropped.
        if (at == String::npos)
            break;
        format.replace(at, placeholder.size(), text);
        // The search goes on behind the inserted text, so a placeholder inside a text is left
        // alone: "%s-%s" with "%s" and "b" gives "%s-b".
        at += text.size();
    }
    return format;
}

} // namespace

std::string FillFormat(std::string format, const std::vector<std::string>& texts,
                       std::string_view placeholder) {
    return fillFormat(std::move(format), texts, placeholder);
}

std::u16string FillFormat(std::u16string format, const std::vector<std::u16string>& texts,
                          std::u16string_view placeholder) {
    return fillFormat(std::move(format), texts, placeholder);
}

std::u16string ByUILanguageW(std::string_view english, std::string_view japanese) {
    if (GetUILanguage() == kUILanguageJapanese)
        return MultiByteToWideInCodePage(std::string(japanese), CP_UTF8);
    return MultiByteToWideInCodePage(std::string(english), CP_UTF8);
}

std::string ByUILanguage(std::string_view english, std::string_view japanese) {
    if (GetUILanguage() == kUILanguageJapanese)
        return AnsiFromUtf8(japanese);
    // The English bytes are returned unconverted, so they keep their meaning in any ANSI code page
    // only while they are ASCII.
    return std::string(english);
}

namespace {

std::string_view pickOfThree(std::string_view english, std::string_view japanese,
                             std::string_view spanish) {
    switch (GetUILanguage()) {
    case kUILanguageEnglish:
        return english;
    case kUILanguageJapanese:
        return japanese;
    default:
        return spanish;
    }
}

} // namespace

std::u16string ByUILanguageW(std::string_view english, std::string_view japanese,
                             std::string_view spanish) {
    return MultiByteToWideInCodePage(std::string(pickOfThree(english, japanese, spanish)), CP_UTF8);
}
