/*
 * The text goes to the window's own alert, and when the window is null, does not give IHTMLWindow2
 * or fails the alert, control falls through to the UTF-8 line on stderr.
 */
#include "browser/commands/pagealert.h"

#include "platform/browser/htmldocument.h"
#include "platform/com/combstr.h"
#include "platform/com/comptr.h"

#include <QString>

#include <cstdio>

void AlertOnPage(IDispatch* window, const std::u16string& text) {
    ComPtr<IHTMLWindow2> page;
    if (window && SUCCEEDED(window->QueryInterface(IidOf<IHTMLWindow2>, page.putVoid())) && page &&
        SUCCEEDED(page->alert(ComBstr(text).get())))
        return;
    std::fprintf(stderr, "%s\n", QString::fromStdU16String(text).toUtf8().constData());
}
