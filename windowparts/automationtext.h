#pragma once
// Texts as the translation windows' automation objects pass them: wide
// texts as BSTRs, narrow ones in the ANSI code page.

#include "platform/com/bstr.h"

#include <string>

std::u16string TextOfBstr(BSTR text);
std::string AnsiOfBstr(BSTR text);
std::u16string WideOfAnsi(const std::string& text);
