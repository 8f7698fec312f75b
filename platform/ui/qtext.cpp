/*
 * Converts between the ANSI code page and UTF-16, each way with two calls: the first measures the
 * result, the second fills a string of that length.
 */
#include "platform/ui/qtext.h"

#include "platform/win/codepage.h"

QString QStringFromAnsi(std::string_view text) {
    // The Win32 conversion functions treat a source length of 0 as an error, so empty text is
    // answered here.
    if (text.empty())
        return {};
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::u16string wide(size_t(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), length);
    return QString::fromStdU16String(wide);
}

std::string AnsiFromQString(const QString& text) {
    if (text.isEmpty())
        return {};
    std::u16string wide = text.toStdU16String();
    int length =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}
