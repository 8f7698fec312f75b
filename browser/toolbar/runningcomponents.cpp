/*
 * Runs the component behind a toolbar button and reads the page's selected text for it.
 * RunComponent picks the component from the group's currentCommand, makes its object if needed,
 * sites it, and then goes one of two ways: an object with IOleCommandTarget gets Exec, any other
 * is started as an applet. The object and its siteGiven flag live in ToolbarComponent, so they
 * carry over from one press to the next until an applet has started or UnsiteComponents takes the
 * site back.
 */
#include "browser/toolbar/runningcomponents.h"

#include "platform/browser/bandinterfaces.h"
#include "platform/browser/commandtarget.h"
#include "platform/browser/htmldocument.h"
#include "platform/browser/olecontainer.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/engine/appletinterface.h"
#include "platform/ui/windowops.h"

#include <optional>

namespace {

// The text of the document's text selection; none when it has none.
std::optional<std::u16string> selectedText(IHTMLDocument2& document) {
    // The selection's type must be exactly "Text"; with no selection, or with a control selected,
    // the function returns none. A failed call at any step gives none as well, so the search moves
    // on to the frames.
    ComPtr<IHTMLSelectionObject> selection;
    ComBstr type;
    if (FAILED(document.get_selection(selection.put())) || !selection ||
        FAILED(selection->get_type(type.put())) || type.view() != u"Text")
        return std::nullopt;
    ComPtr<IDispatch> range;
    ComPtr<IHTMLTxtRange> textRange;
    ComBstr text;
    if (FAILED(selection->createRange(range.put())) || !range ||
        FAILED(range.queryInterface(textRange)) || FAILED(textRange->get_text(text.put())))
        return std::nullopt;
    return text.str();
}

// Tries the document itself before its frames and calls itself for each frame, so a selection in a
// nested frame is found before one in a later sibling. A frame that gives no window or document is
// passed over.
std::optional<std::u16string> searchDocument(IHTMLDocument2& document) {
    if (std::optional<std::u16string> text = selectedText(document))
        return text;
    ComPtr<IHTMLFramesCollection2> frames;
    LONG count = 0;
    if (FAILED(document.get_frames(frames.put())) || !frames || FAILED(frames->get_length(&count)))
        return std::nullopt;
    for (LONG i = 0; i < count; ++i) {
        ComVariant index(i);
        ComVariant item;
        if (FAILED(frames->item(&index, item.put())))
            continue;
        // An item that is not an object ends the loop over this document's frames, unlike a failed
        // call, which only skips one index.
        if (item.vt != VT_DISPATCH)
            break;
        ComPtr<IHTMLWindow2> window;
        ComPtr<IHTMLDocument2> frameDocument;
        if (!item.pdispVal ||
            FAILED(item.pdispVal->QueryInterface(IidOf<IHTMLWindow2>, window.putVoid())) ||
            FAILED(window->get_document(frameDocument.put())) || !frameDocument)
            continue;
        if (std::optional<std::u16string> text = searchDocument(*frameDocument))
            return text;
    }
    return std::nullopt;
}

bool startApplet(ToolbarComponent& component, LONG cookie, IWebBrowser2* browser,
                 IIEInfoServer* store) {
    // The page is searched only for a component with the Sniffer setting; others get an empty
    // text.
    const std::u16string text = component.sniffer ? GetPageSelectionText(browser) : u"";
    ComBstr pair;
    // Without a store the pair stays unset and the applet still starts; with a store, failing to
    // get the pair ends the start.
    if (store) {
        ComPtr<IIEInfoServer> info;
        if (FAILED(store->QueryInterface(IidOf<IIEInfoServer>, info.putVoid())) ||
            FAILED(info->get_CurrentEnginePair(cookie, pair.put())))
            return false;
    }
    ComPtr<IDravoAppletInterface> applet;
    if (FAILED(component.object.queryInterface(applet)))
        return false;
    LONG window = 0;
    if (FAILED(applet->Command(component.option, ComBstr(text).get(), pair.get())) ||
        FAILED(applet->GetHwnd(&window)))
        return false;
    // A window handle of 0 means the applet has no window to bring forward.
    if (window)
        SetForegroundWindow(HwndFromLong(window));
    // Letting go of the object makes EnsureComponentObject create a new applet at the next press.
    // The early returns above skip this, so after a failed start the same object is tried again.
    component.object = nullptr;
    return true;
}

} // namespace

// The ProgID is resolved and the object created just once while component.object is held; later
// calls return at once.
bool EnsureComponentObject(ToolbarComponent& component) {
    if (component.object)
        return true;
    CLSID clsid{};
    return SUCCEEDED(CLSIDFromProgID(component.progId.c_str(), &clsid)) &&
           SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch,
                                      component.object.putVoid())) &&
           component.object;
}

bool RunComponent(ToolbarGroup& group, LONG cookie, IUnknown* site, IWebBrowser2* browser,
                  IIEInfoServer* store) {
    // A group of one component keeps the picture it shows in CurrentCommand.
    const size_t index = group.components.size() == 1 ? 0 : size_t(group.currentCommand);
    // With three components, currentCommand 2 means components[2]. With one component,
    // currentCommand 37 means picture 37 and the index is 0, so the negative check has to look at
    // currentCommand itself. An empty group fails the size check.
    if (group.currentCommand < 0 || index >= group.components.size())
        return false;
    ToolbarComponent& component = group.components[index];
    if (!EnsureComponentObject(component))
        return false;
    // Set only after SetSite succeeded, so a refused site is offered again at the next press.
    // Objects without IObjectWithSite run unsited.
    if (!component.siteGiven) {
        if (ComPtr<IObjectWithSite> sited = component.object.query<IObjectWithSite>()) {
            if (FAILED(sited->SetSite(site)))
                return false;
            component.siteGiven = true;
        }
    }
    if (ComPtr<IOleCommandTarget> target = component.object.query<IOleCommandTarget>()) {
        // The engine store travels as the input argument and currentCommand as the command id, so
        // a component that is alone in its group learns which picture is showing. The output value
        // is dropped.
        ComVariant in(static_cast<IUnknown*>(store));
        ComVariant out;
        return SUCCEEDED(target->Exec(&group.commandGroup, DWORD(group.currentCommand),
                                      OLECMDEXECOPT_DODEFAULT, &in, &out));
    }
    return startApplet(component, cookie, browser, store);
}

void UnsiteComponents(ToolbarGroups& groups) {
    for (size_t i = 0; i < groups.Count(); ++i)
        for (ToolbarComponent& component : groups.Group(i).components) {
            if (!component.siteGiven)
                continue;
            // Cleared whatever SetSite answers. The object itself is kept, and a later
            // RunComponent will site it again.
            component.siteGiven = false;
            if (ComPtr<IObjectWithSite> sited = component.object.query<IObjectWithSite>())
                sited->SetSite(nullptr);
        }
}

std::u16string GetPageSelectionText(IWebBrowser2* browser) {
    ComPtr<IDispatch> document;
    ComPtr<IHTMLDocument2> html;
    // A page whose document lacks the HTML or the container interface counts as having no
    // selection, as does a missing browser.
    if (!browser || FAILED(browser->get_Document(document.put())) || !document ||
        FAILED(document.queryInterface(html)) || !document.query<IOleContainer>())
        return {};
    return searchDocument(*html).value_or(u"");
}
