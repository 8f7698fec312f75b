#pragma once
// The page commands' messages to the user, shown over the page whose
// window the context menu gave (the browser shows the add-ins no boxes of
// their own, and its box bears the page's name rather than a caption); a
// line on standard error where that window cannot show one.

#include "platform/com/dispatch.h"

#include <string>

void AlertOnPage(IDispatch* window, const std::u16string& text);
