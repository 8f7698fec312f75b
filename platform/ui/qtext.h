#pragma once
// Texts between the suite's 8-bit ANSI strings (code page 932 unless set
// otherwise) and Qt's strings.

#include <QString>

#include <string>
#include <string_view>

QString QStringFromAnsi(std::string_view text);
std::string AnsiFromQString(const QString& text);
