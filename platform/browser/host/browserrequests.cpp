/*
 * Turns typed calls into named requests with JSON arguments and the answers back into plain
 * structs. Everything passes through ask(), which either returns the answer's value or throws, so
 * the callers need no error checks of their own; askPage() differs only in its time limit. The
 * object does not own the port and holds a bare pointer to it, which Detach() clears before the
 * port may go. Fields absent from an answer read as empty text.
 */
#include "platform/browser/host/browserrequests.h"

#include "platform/browser/host/extensionport.h"
#include "platform/com/hresultexception.h"

#include <QJsonArray>

#include <cstdio>

namespace {

std::u16string textOf(const QJsonObject& object, const char* field) {
    return object[field].toString().toStdU16String();
}

QJsonObject frameArgs(int tab, int frame) {
    return {{"tab", tab}, {"frame", frame}};
}

} // namespace

QJsonValue BrowserRequests::ask(const QString& op, const QJsonObject& args, DWORD timeout) const {
    // The state after Detach(). Objects that add-ins still hold may call at that point, and get a
    // failure instead of reaching a port that is gone.
    if (!port_)
        throw HResultException(E_FAIL);
    ExtensionPort::Reply reply = port_->Request(op, args, timeout);
    // No answer in time and an answer carrying an error end alike for the caller; only the line on
    // standard error tells them apart.
    if (!reply.answered || !reply.error.isEmpty()) {
        std::fprintf(stderr, "browser host: %s failed: %s\n", qPrintable(op),
                     reply.answered ? qPrintable(reply.error) : "no answer in time");
        throw HResultException(E_FAIL);
    }
    return reply.value;
}

TabState BrowserRequests::tabState(int tab) const {
    QJsonObject state = ask("tab.state", {{"tab", tab}}).toObject();
    // Any status other than "complete", a missing one included, counts as still loading.
    return {textOf(state, "url"), state["status"].toString() == "complete"};
}

void BrowserRequests::navigate(int tab, const std::u16string& url) const {
    // The answer's value is dropped, but a refused navigation still throws from ask().
    ask("tab.navigate", {{"tab", tab}, {"url", QString::fromStdU16String(url)}});
}

QJsonValue BrowserRequests::askPage(const QString& op, const QJsonObject& args) const {
    return ask(op, args, ExtensionPort::kPageReadTimeout);
}

FrameDocument BrowserRequests::frameDocument(int tab, int frame) const {
    QJsonObject document = askPage("frame.document", frameArgs(tab, frame)).toObject();
    return {textOf(document, "readyState"), textOf(document, "url"), textOf(document, "charset"),
            textOf(document, "name")};
}

FrameSelection BrowserRequests::frameSelection(int tab, int frame) const {
    QJsonObject selection = askPage("frame.selection", frameArgs(tab, frame)).toObject();
    return {textOf(selection, "type"), textOf(selection, "text")};
}

std::vector<int> BrowserRequests::frameChildren(int tab, int frame) const {
    std::vector<int> children;
    for (const QJsonValue& child : askPage("frame.children", frameArgs(tab, frame)).toArray()) {
        // Text or a fraction becomes -1 and is refused. One bad id discards the whole list, so the
        // caller does not take a partial list for the full one.
        const qint64 id = child.toInteger(-1);
        if (id < 0 || id > INT32_MAX)
            throw HResultException(E_FAIL);
        children.push_back(int(id));
    }
    return children;
}

std::vector<FrameElement> BrowserRequests::frameElements(int tab, int frame,
                                                         const std::u16string& tag) const {
    QJsonObject args = frameArgs(tab, frame);
    args["tag"] = QString::fromStdU16String(tag);
    std::vector<FrameElement> elements;
    for (const QJsonValue& item : askPage("frame.elements", args).toArray()) {
        const QJsonObject element = item.toObject();
        // The size before the element is added is its index: the first gets 0, the second 1.
        // elementMarkup() sends this number back with the tag, so it has meaning only together
        // with the same tag and frame.
        elements.push_back({textOf(element, "tagName"), textOf(element, "name"),
                            textOf(element, "src"), int(elements.size())});
    }
    return elements;
}

std::u16string BrowserRequests::elementMarkup(int tab, int frame, const std::u16string& tag,
                                              int index) const {
    // The element is looked up anew by its place, so if the page has gained or lost elements of
    // the tag since frameElements(), the index may name a different one.
    QJsonObject args = frameArgs(tab, frame);
    args["tag"] = QString::fromStdU16String(tag);
    args["index"] = index;
    return askPage("frame.outerHTML", args).toString().toStdU16String();
}

void BrowserRequests::frameAlert(int tab, int frame, const std::u16string& text) const {
    QJsonObject args = frameArgs(tab, frame);
    args["text"] = QString::fromStdU16String(text);
    askPage("frame.alert", args);
}

void BrowserRequests::barShow(qint64 window, int page) const {
    ask("bar.show", {{"window", window}, {"page", page}});
}

void BrowserRequests::barRun(qint64 window, int page, const std::u16string& function,
                             const std::optional<std::u16string>& html,
                             std::optional<qint64> argument) const {
    QJsonObject args{
        {"window", window}, {"page", page}, {"function", QString::fromStdU16String(function)}};
    // An absent option is left out of the arguments altogether, not sent as null. Text that is
    // present but empty is still sent.
    if (html)
        args["html"] = QString::fromStdU16String(*html);
    if (argument)
        args["argument"] = *argument;
    ask("bar.run", args);
}

QJsonValue BrowserRequests::barDom(qint64 window, int page, const QString& op, int node,
                                   const QJsonObject& more) const {
    // The caller's extra arguments go in first, so the four set below win if `more` uses one of
    // their names.
    QJsonObject args = more;
    args["window"] = window;
    args["page"] = page;
    args["op"] = op;
    args["node"] = node;
    return ask("bar.dom", args);
}
