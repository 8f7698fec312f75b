/*
 * Turns the browser, document, window and element calls of a band into requests to a page of the
 * side panel, and carries the page's own calls back to the band. BarPanels keeps one current panel
 * for each page number and tells it when the page opens or closes. A BarPanel hands out a document
 * once its page is open, and elements reached from it ask the page by number. In the other
 * direction BarPanels::Call finds the panel and BarPanel::Call passes the call to the band.
 * BarPanels doesn't own its panels, so both destructors cut the link.
 */
#include "platform/browser/host/barpanel.h"

#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"

#include <QJsonArray>

#include <optional>

namespace {

// A null BSTR is a valid empty string: SysStringLen gives 0 for it. The length comes from the BSTR
// and not from a terminator, so embedded zeros are kept.
std::u16string_view viewOf(BSTR text) {
    return {text ? text : u"", SysStringLen(text)};
}

// The page's number at the end of the band's address ("res://…/202").
int pageOf(const std::u16string& url) {
    const size_t slash = url.rfind(u'/');
    const std::u16string number = slash == std::u16string::npos ? url : url.substr(slash + 1);
    // Six digits at most keep the sum below within an int. An address without a slash is read as a
    // number whole, and 0 stands for no page, which Create refuses.
    if (number.empty() || number.size() > 6)
        return 0;
    int page = 0;
    for (char16_t c : number) {
        if (c < u'0' || c > u'9')
            return 0;
        // For "202" the value goes 2, 20, 202.
        page = page * 10 + (c - u'0');
    }
    return page;
}

// A statement the band runs in its page: one of the page's functions by
// name, with no argument or one whole number ("pointSet(12);").
bool readCall(std::u16string_view statement, std::u16string& function,
              std::optional<qint64>& argument) {
    // In "pointSet(12);" the brackets are at 8 and 11, so the name is the first 8 characters and
    // the argument the 2 characters from 9. Searching for the closing bracket from the end leaves
    // any earlier one inside the argument, where the digit check refuses it.
    const size_t open = statement.find(u'(');
    const size_t close = statement.rfind(u')');
    if (open == std::u16string_view::npos || open == 0 || close == std::u16string_view::npos ||
        close < open)
        return false;
    // Nothing but one semicolon may follow the call, so a second statement or even a trailing
    // space makes the whole text unreadable.
    const std::u16string_view after = statement.substr(close + 1);
    if (after != u"" && after != u";")
        return false;
    function = statement.substr(0, open);
    const std::u16string_view inside = statement.substr(open + 1, close - open - 1);
    // Cleared first, so that "Name()" comes back with no argument, which differs from an argument
    // of 0. On a false return the outputs may already be changed and mean nothing.
    argument.reset();
    if (inside.empty())
        return true;
    // Nine digits give 999999999 at most. A sign, a space or a quoted string fails the digit check
    // below.
    if (inside.size() > 9)
        return false;
    qint64 number = 0;
    for (char16_t c : inside) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c - u'0');
    }
    argument = number;
    return true;
}

// A value that isn't a string becomes an empty one. The caller owns the returned BSTR.
HRESULT textOut(BSTR* out, const QJsonValue& value) {
    if (!out)
        return E_POINTER;
    *out = ComBstr(value.toString().toStdU16String()).detach();
    return S_OK;
}

// One page of a bar: what its objects ask of it.
struct PanelPage {
    // Each object made for the page keeps its own copy of these fields, so it needs no pointer to
    // the BarPanel it came from. Node 0 in a request means the page as a whole, as for its
    // selection or an alert.
    BrowserRequestsPtr requests;
    qint64 window;
    int page;
    ComPtr<IDispatch> external; // the band

    QJsonValue dom(const QString& op, int node, const QJsonObject& more = {}) const {
        return requests->barDom(window, page, op, node, more);
    }
};

// An element's number in the page, 0 for none.
int nodeOf(const QJsonValue& value) {
    // A missing or non-numeric value, zero, a negative number and one too large for an int all
    // give 0, so callers have one test for "no element".
    const qint64 node = value.toInteger(0);
    return node > 0 && node <= INT32_MAX ? int(node) : 0;
}

class PanelStyle : public ComObject<NoNamesDispatch<IHTMLStyle>> {
public:
    PanelStyle(PanelPage page, int node) : page_(std::move(page)), node_(node) {}

    HRESULT put_color(VARIANT color) override {
        // The caller may pass the color by reference, so VariantCopyInd fetches the value itself
        // first. A color given as a number is refused, since the page is sent text.
        ComVariant text;
        if (FAILED(VariantCopyInd(&text, &color)) || text.vt != VT_BSTR)
            return E_INVALIDARG;
        return HResultOfCall([&] {
            page_.dom("setColor", node_,
                      {{"text", QString::fromStdU16String(std::u16string(text.text()))}});
        });
    }

private:
    PanelPage page_;
    int node_;
};

class PanelElement : public ComObject<NoNamesDispatch<IHTMLElement>> {
public:
    PanelElement(PanelPage page, int node) : page_(std::move(page)), node_(node) {}

    int Node() const { return node_; }

    HRESULT get_tagName(BSTR* tag) override { return text(tag, "tagName"); }
    HRESULT get_outerHTML(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_id(BSTR* id) override { return text(id, "id"); }
    HRESULT get_innerText(BSTR* inner) override { return text(inner, "innerText"); }
    HRESULT get_parentElement(IHTMLElement** parent) override;
    HRESULT put_innerHTML(BSTR html) override {
        return HResultOfCall([&] {
            page_.dom("setInnerHTML", node_,
                      {{"text", QString::fromStdU16String(std::u16string(viewOf(html)))}});
        });
    }
    HRESULT get_all(IDispatch** all) override;
    HRESULT get_style(IHTMLStyle** style) override {
        // The style object is made without asking the page; a request goes out when a color is set
        // through it.
        if (!style)
            return E_POINTER;
        *style = MakeComObject<PanelStyle>(page_, node_).detach();
        return S_OK;
    }

private:
    HRESULT text(BSTR* out, const char* op) {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // The output is null before the page is asked, so a failed request leaves the caller
        // nothing to free. textOut can't refuse here, because the pointer was checked above.
        return HResultOfCall([&] { textOut(out, page_.dom(op, node_)); });
    }

    PanelPage page_;
    int node_;
};

// The elements inside one element, read once.
class PanelElements : public ComObject<NoNamesDispatch<IHTMLElementCollection>> {
public:
    PanelElements(PanelPage page, std::vector<int> nodes)
        : page_(std::move(page)), nodes_(std::move(nodes)) {}

    // Counts the numbers gathered by get_all. Elements added to the page or removed from it later
    // don't change the count or the indexes.
    HRESULT get_length(LONG* length) override {
        if (!length)
            return E_POINTER;
        *length = LONG(nodes_.size());
        return S_OK;
    }
    HRESULT item(VARIANT name, VARIANT, IDispatch** element) override {
        if (!element)
            return E_POINTER;
        *element = nullptr;
        // The index may come by reference or in another type that converts to a 32-bit integer.
        // The second argument of the call is ignored.
        ComVariant index;
        if (FAILED(VariantCopyInd(&index, &name)) || FAILED(index.changeType(VT_I4)))
            return E_INVALIDARG;
        // An index outside the list is no error: the call succeeds with a null element, so callers
        // must check the pointer as well as the result.
        if (index.lVal < 0 || size_t(index.lVal) >= nodes_.size())
            return S_OK;
        *element = MakeComObject<PanelElement>(page_, nodes_[size_t(index.lVal)]).detach();
        return S_OK;
    }
    HRESULT tags(VARIANT, IDispatch**) override { return E_NOTIMPL; }

private:
    PanelPage page_;
    std::vector<int> nodes_;
};

HRESULT PanelElement::get_parentElement(IHTMLElement** parent) {
    if (!parent)
        return E_POINTER;
    *parent = nullptr;
    // An element without a parent gives success and a null pointer; a new object is made for each
    // parent found.
    return HResultOfCall([&] {
        if (int node = nodeOf(page_.dom("parent", node_)))
            *parent = MakeComObject<PanelElement>(page_, node).detach();
    });
}

HRESULT PanelElement::get_all(IDispatch** all) {
    if (!all)
        return E_POINTER;
    *all = nullptr;
    return HResultOfCall([&] {
        std::vector<int> nodes;
        // Entries without a usable number are dropped, so the collection's length can be smaller
        // than the page's array. An answer that isn't an array gives an empty collection.
        for (const QJsonValue& node : page_.dom("all", node_).toArray())
            if (int number = nodeOf(node))
                nodes.push_back(number);
        *all = MakeComObject<PanelElements>(page_, std::move(nodes)).detach();
    });
}

// The page's own selection: "Text" when some text is selected.
class PanelSelection
    : public ComObject<NoNamesDispatch<IHTMLSelectionObject>, NoNamesDispatch<IHTMLTxtRange>> {
public:
    // The text is fixed when the document makes this object, so type and text agree with each
    // other even if the user selects something else meanwhile.
    explicit PanelSelection(std::u16string text) : text_(std::move(text)) {}

    // The selection is its own range: the caller gets another reference to this same object. The
    // cast chooses between its two IDispatch bases, so that the pointer leads to the range's
    // methods.
    HRESULT createRange(IDispatch** range) override {
        if (!range)
            return E_POINTER;
        *range = ComPtr<IDispatch>(static_cast<IHTMLTxtRange*>(this)).detach();
        return S_OK;
    }
    HRESULT get_type(BSTR* type) override {
        if (!type)
            return E_POINTER;
        *type = ComBstr(text_.empty() ? u"None" : u"Text").detach();
        return S_OK;
    }
    HRESULT get_text(BSTR* text) override {
        if (!text)
            return E_POINTER;
        *text = ComBstr(text_).detach();
        return S_OK;
    }

private:
    std::u16string text_;
};

// The page's window: it runs the page's functions by name ("Name();").
class PanelWindow : public ComObject<NoNamesDispatch<IHTMLWindow2>> {
public:
    explicit PanelWindow(PanelPage page) : page_(std::move(page)) {}

    HRESULT item(VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_length(LONG* length) override {
        if (!length)
            return E_POINTER;
        *length = 0;
        return S_OK;
    }
    HRESULT get_document(IHTMLDocument2**) override { return E_NOTIMPL; }
    HRESULT get_name(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_location(IHTMLLocation**) override { return E_NOTIMPL; }
    HRESULT alert(BSTR message) override {
        return HResultOfCall([&] {
            page_.dom("alert", 0,
                      {{"text", QString::fromStdU16String(std::u16string(viewOf(message)))}});
        });
    }
    HRESULT execScript(BSTR code, BSTR, VARIANT*) override {
        std::u16string function;
        std::optional<qint64> argument;
        // Script is never passed on as it stands: what readCall can't split into a name and at
        // most one number is refused before anything is sent. The language is ignored and the
        // result argument is left untouched.
        if (!readCall(viewOf(code), function, argument))
            return E_INVALIDARG;
        return HResultOfCall([&] {
            // What the page would read of the band when the statement runs:
            // statements run in the page later, in order.
            std::optional<std::u16string> html;
            // The HTML is fetched before the request is made, so if the band fails to give it, the
            // statement isn't sent at all.
            if (function == u"AddTranslatedHTML")
                html = pendingHTML();
            page_.requests->barRun(page_.window, page_.page, function, html, argument);
        });
    }

private:
    // Reads the band's DisplayHTML property by late binding, as script would: first the name's id,
    // then a property get without arguments. A failure of either step is thrown to the
    // HResultOfCall around the caller.
    std::u16string pendingHTML() {
        OLECHAR name[] = u"DisplayHTML";
        LPOLESTR names[] = {name};
        DISPID id = 0;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        ComVariant html;
        ThrowIfFailed(page_.external->GetIDsOfNames(GUID_NULL, names, 1, 0, &id));
        ThrowIfFailed(page_.external->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                             html.put(), nullptr, nullptr));
        return std::u16string(html.text());
    }

    PanelPage page_;
};

class PanelDocument : public ComObject<NoNamesDispatch<IHTMLDocument2>> {
public:
    explicit PanelDocument(PanelPage page) : page_(std::move(page)) {}

    HRESULT get_selection(IHTMLSelectionObject** selection) override {
        if (!selection)
            return E_POINTER;
        *selection = nullptr;
        return HResultOfCall([&] {
            *selection =
                MakeComObject<PanelSelection>(page_.dom("selection", 0).toString().toStdU16String())
                    .detach();
        });
    }
    HRESULT get_frames(IHTMLFramesCollection2**) override { return E_NOTIMPL; }
    // The answer can be constant because BarPanel::get_Document gives out no document until the
    // page is open.
    HRESULT get_readyState(BSTR* state) override { return textOut(state, "complete"); }
    HRESULT get_URL(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_charset(BSTR* charset) override { return textOut(charset, "utf-8"); }
    HRESULT get_parentWindow(IHTMLWindow2** window) override {
        if (!window)
            return E_POINTER;
        *window = MakeComObject<PanelWindow>(page_).detach();
        return S_OK;
    }
    HRESULT get_all(IHTMLElementCollection**) override { return E_NOTIMPL; }
    HRESULT elementFromPoint(LONG x, LONG y, IHTMLElement** element) override {
        if (!element)
            return E_POINTER;
        *element = nullptr;
        return HResultOfCall([&] {
            // The numbers are widened to qint64 for the JSON object. A point with no element under
            // it gives success and a null element.
            if (int node = nodeOf(page_.dom("fromPoint", 0, {{"x", qint64(x)}, {"y", qint64(y)}})))
                *element = MakeComObject<PanelElement>(page_, node).detach();
        });
    }

private:
    PanelPage page_;
};

// The event of a click in the page, where it was.
class PanelEvent : public ComObject<NoNamesDispatch<IHTMLEventObj>> {
public:
    PanelEvent(LONG x, LONG y) : x_(x), y_(y) {}

    // Accepted without effect, so that a band which stops the event from bubbling doesn't see an
    // error.
    HRESULT put_cancelBubble(VARIANT_BOOL) override { return S_OK; }
    HRESULT get_x(LONG* x) override { return number(x, x_); }
    HRESULT get_y(LONG* y) override { return number(y, y_); }

private:
    static HRESULT number(LONG* out, LONG value) {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
    LONG x_;
    LONG y_;
};

// Limits a number from the page to the range of a LONG rather than letting it wrap: 3000000000
// becomes 2147483647. Anything that isn't a whole number becomes 0.
LONG coordinate(const QJsonValue& value) {
    const qint64 number = value.toInteger(0);
    return LONG(std::clamp<qint64>(number, INT32_MIN, INT32_MAX));
}

} // namespace

HRESULT BarPanels::Create(HWND host, const std::u16string& url, IDispatch* external,
                          IWebBrowser2** browser) {
    const int page = pageOf(url);
    if (!browser)
        return E_POINTER;
    *browser = nullptr;
    if (page <= 0 || !external)
        return E_INVALIDARG;
    // A new panel takes over the page number. The old one must be unlinked now: once out of the
    // map it can't be reached by ~BarPanels, and if it lived longer its destructor would call
    // Forget on a destroyed object.
    if (auto old = panels_.find(page); old != panels_.end())
        old->second->Unlink();
    ComPtr<BarPanel> panel = MakeComObject<BarPanel>(this, requests_, window_, page, external);
    // The map holds a plain pointer. The reference handed to the caller keeps the panel alive, and
    // the panel's destructor takes the entry out again through Forget.
    panels_[page] = panel.get();
    hosts_[page] = host;
    // The page may have been open before this band existed. Its panel then counts as opened at
    // once and runs onLoad here, as no further Opened call need come.
    panel->SetOpened(opened_.count(page) > 0);
    Show(page);
    *browser = ComPtr<IWebBrowser2>(panel.get()).detach();
    return S_OK;
}

void BarPanels::Show(int page) {
    try {
        requests_->barShow(window_, page);
    } catch (const HResultException&) {
        // The user opens the side panel himself.
    }
}

int BarPanels::PageOfWindow(HWND host) const {
    // Forget leaves the host entry behind, so a window counts only while its page still has a
    // panel. A null window never matches, even if a panel was created with one.
    for (const auto& [page, window] : hosts_)
        if (window == host && host && panels_.count(page))
            return page;
    return 0;
}

BarPanels::~BarPanels() {
    // Panels may live on through references held by bands; without this their destructors would
    // call back into freed memory.
    for (auto& [page, panel] : panels_)
        panel->Unlink();
}

void BarPanels::Forget(BarPanel* panel) {
    for (auto it = panels_.begin(); it != panels_.end(); ++it)
        if (it->second == panel) {
            // Erasing makes the iterator invalid, so the loop must end here. The page stays in
            // opened_, ready for a later panel.
            panels_.erase(it);
            return;
        }
}

void BarPanels::Opened(int page) {
    // Remembered even when no panel exists yet, since Create looks here.
    opened_.insert(page);
    if (auto found = panels_.find(page); found != panels_.end())
        found->second->SetOpened(true);
}

void BarPanels::Closed(int page) {
    opened_.erase(page);
    if (auto found = panels_.find(page); found != panels_.end())
        found->second->SetOpened(false);
}

QJsonObject BarPanels::Call(const QJsonObject& message) {
    auto found = panels_.find(int(message["page"].toInteger()));
    if (found == panels_.end())
        return {{"error", "the band is not open"}};
    // The reference keeps the panel alive during the call, in which the band may release its
    // browser control. A message without a page number looks up page 0, which no panel has, and
    // gets the error above.
    ComPtr<BarPanel> panel(found->second);
    return panel->Call(message["member"].toString(), message["kind"].toString(),
                       message["args"].toArray());
}

BarPanel::BarPanel(BarPanels* panels, BrowserRequestsPtr requests, qint64 window, int page,
                   IDispatch* external)
    : panels_(panels), requests_(std::move(requests)), window_(window), page_(page),
      external_(external) {}

void BarPanel::SetOpened(bool opened) {
    // Only the change from closed to open runs onLoad. A second Opened for a page already open
    // does nothing, while closing and reopening it runs onLoad again.
    const bool loads = opened && !opened_;
    opened_ = opened;
    if (!loads)
        return;
    try {
        requests_->barRun(window_, page_, u"onLoad");
    } catch (const HResultException&) {
        // Back to closed, so the next Opened tries onLoad again and no document is given out until
        // then.
        opened_ = false; // the page went meanwhile
    }
}

BarPanel::~BarPanel() {
    if (panels_)
        panels_->Forget(this);
}

HRESULT BarPanel::get_HWND(LONG*) {
    return E_NOTIMPL;
}

HRESULT BarPanel::get_Document(IDispatch** document) {
    if (!document)
        return E_POINTER;
    *document = nullptr;
    // Until the page is open there is nothing to read; get_ReadyState reports loading for the same
    // time.
    if (!opened_)
        return E_FAIL;
    *document =
        MakeComObject<PanelDocument>(PanelPage{requests_, window_, page_, external_}).detach();
    return S_OK;
}

HRESULT BarPanel::get_LocationURL(BSTR* url) {
    if (!url)
        return E_POINTER;
    *url = ComBstr(u"res://bar/" + QString::number(page_).toStdU16String()).detach();
    return S_OK;
}

HRESULT BarPanel::get_ReadyState(LONG* state) {
    if (!state)
        return E_POINTER;
    *state = opened_ ? READYSTATE_COMPLETE : READYSTATE_LOADING;
    return S_OK;
}

namespace {

// Print and print preview share one name. A command that isn't listed gives null, which makes both
// callers fail without asking the page.
const char* commandName(DWORD command) {
    switch (command) {
    case OLECMDID_PRINT:
    case OLECMDID_PRINTPREVIEW:
        return "print";
    case OLECMDID_CUT:
        return "cut";
    case OLECMDID_COPY:
        return "copy";
    case OLECMDID_PASTE:
        return "paste";
    default:
        return nullptr;
    }
}

} // namespace

HRESULT BarPanel::QueryStatusWB(DWORD command, DWORD* flags) {
    if (!flags)
        return E_POINTER;
    *flags = 0;
    const char* name = commandName(command);
    if (!name || !opened_)
        return E_FAIL;
    // The page's answer is used as the status flags directly. A failed request, or an answer that
    // is no number, leaves them 0.
    return HResultOfCall([&] {
        *flags = DWORD(
            requests_->barDom(window_, page_, "commandState", 0, {{"text", name}}).toInteger(0));
    });
}

HRESULT BarPanel::ExecWB(DWORD command, DWORD, VARIANT*, VARIANT*) {
    const char* name = commandName(command);
    if (!name || !opened_)
        return E_FAIL;
    return HResultOfCall([&] {
        requests_->barDom(window_, page_, "command", 0, {{"text", name}});
    });
}

QJsonObject BarPanel::Call(const QString& member, const QString& kind, const QJsonArray& args) {
    // Elements made for the arguments below share this copy, so the band can go on using them
    // after the call.
    const PanelPage page{requests_, window_, page_, external_};
    std::vector<ComVariant> values;
    for (const QJsonValue& arg : args) {
        const QJsonObject object = arg.toObject();
        // The JSON type picks the variant: a number becomes a LONG, a string a BSTR, an object
        // with "node" an element and one with "x" a click event. Booleans, null and other objects
        // end the call before the band is reached.
        if (arg.isDouble())
            values.emplace_back(LONG(coordinate(arg)));
        else if (arg.isString())
            values.emplace_back(arg.toString().toStdU16String());
        else if (object.contains("node"))
            values.emplace_back(static_cast<IDispatch*>(
                MakeComObject<PanelElement>(page, nodeOf(object["node"])).get()));
        else if (object.contains("x"))
            values.emplace_back(static_cast<IDispatch*>(
                MakeComObject<PanelEvent>(coordinate(object["x"]), coordinate(object["y"])).get()));
        else
            return {{"error", "an argument the band does not take"}};
    }
    // The menu goes through the band's handler interface, not through a name lookup. Without an
    // event as first argument the menu is asked for at 0, 0.
    if (member == "ShowContextMenu") {
        ComPtr<IDocHostUIHandlerDispatch> handler = external_.query<IDocHostUIHandlerDispatch>();
        LONG x = 0, y = 0;
        if (ComPtr<IHTMLEventObj> event =
                values.empty() || values[0].vt != VT_DISPATCH
                    ? ComPtr<IHTMLEventObj>()
                    : ComPtr<IDispatch>(values[0].pdispVal).query<IHTMLEventObj>()) {
            event->get_x(&x);
            event->get_y(&y);
        }
        // Starts as S_FALSE, so a handler that succeeds without setting it counts as having shown
        // no menu; only S_OK is reported as true.
        HRESULT result = S_FALSE;
        if (!handler ||
            FAILED(handler->ShowContextMenu(0, DWORD(x), DWORD(y), nullptr, nullptr, &result)))
            return {{"error", "the band shows no menu"}};
        return {{"value", result == S_OK}};
    }
    const std::u16string name = member.toStdU16String();
    LPOLESTR names[] = {const_cast<LPOLESTR>(reinterpret_cast<const WCHAR*>(name.c_str()))};
    DISPID id = 0;
    if (FAILED(external_->GetIDsOfNames(GUID_NULL, names, 1, 0, &id)))
        return {{"error", "the band has no such member"}};
    // Arguments go last to first.
    std::vector<VARIANT> reversed(values.rbegin(), values.rend());
    // These are plain copies of the variants: the strings and objects still belong to `values`,
    // which must outlive Invoke, and they must not be cleared here too.
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    DISPID putId = DISPID_PROPERTYPUT;
    WORD flags = DISPATCH_METHOD;
    if (kind == "get") {
        flags = DISPATCH_PROPERTYGET;
    } else if (kind == "put") {
        flags = DISPATCH_PROPERTYPUT;
        // IDispatch wants the new value of a property marked as a named argument with this id. Any
        // kind other than "get" or "put" is a method call.
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    ComVariant result;
    // The error carries the code as eight hex digits, so E_FAIL reads 80004005.
    if (HRESULT hr =
            external_->Invoke(id, GUID_NULL, 0, flags, &params, result.put(), nullptr, nullptr);
        FAILED(hr))
        return {{"error", QString("the band failed (%1)").arg(uint32_t(hr), 8, 16, QChar('0'))}};
    // Strings are tested first, because one such as "12" would otherwise convert and reach the
    // page as a number. What has no integer form is returned as null.
    if (result.vt == VT_BSTR)
        return {{"value", QString::fromStdU16String(std::u16string(result.text()))}};
    if (SUCCEEDED(result.changeType(VT_I4)))
        return {{"value", qint64(result.lVal)}};
    return {{"value", QJsonValue::Null}};
}
