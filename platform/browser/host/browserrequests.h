#pragma once
// What the browser objects ask of the extension, one request each: the
// state of a tab, a navigation, and the document, selection and child
// frames of a frame of a tab, its elements of one tag, and a message shown
// over its page. A failed or refused request is thrown as
// HResultException(E_FAIL); once the host has let go of the connection
// every request fails so.

#include "platform/browser/host/extensionport.h"

#include <QJsonObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TabState {
    std::u16string url;
    bool complete = false;
};

struct FrameDocument {
    std::u16string readyState;
    std::u16string url;
    std::u16string charset;
    std::u16string name;
};

struct FrameElement {
    std::u16string tagName;
    std::u16string name;
    std::u16string src;
    // Its place among the page's elements of the tag asked.
    int index = 0;
};

struct FrameSelection {
    std::u16string type; // "None", "Text" or "Control"
    std::u16string text;
};

class BrowserRequests {
public:
    explicit BrowserRequests(ExtensionPort* port) : port_(port) {}
    // Later requests fail at once.
    void Detach() { port_ = nullptr; }

    TabState tabState(int tab) const;
    void navigate(int tab, const std::u16string& url) const;
    FrameDocument frameDocument(int tab, int frame) const;
    FrameSelection frameSelection(int tab, int frame) const;
    std::vector<int> frameChildren(int tab, int frame) const;
    std::vector<FrameElement> frameElements(int tab, int frame, const std::u16string& tag) const;
    // The markup of one of those elements, by the tag asked and its place.
    std::u16string elementMarkup(int tab, int frame, const std::u16string& tag, int index) const;
    // Shows the message over the frame's page; the user's answer is not awaited.
    void frameAlert(int tab, int frame, const std::u16string& text) const;
    // The page of a band's bar (by its number) in a window: shown, one of
    // its functions run, one of its elements (0: the page) asked.
    void barShow(qint64 window, int page) const;
    // `html` goes with AddTranslatedHTML: what it appends; `argument` is
    // the function's one argument, when it has one.
    void barRun(qint64 window, int page, const std::u16string& function,
                const std::optional<std::u16string>& html = std::nullopt,
                std::optional<qint64> argument = std::nullopt) const;
    QJsonValue barDom(qint64 window, int page, const QString& op, int node,
                      const QJsonObject& more = {}) const;

private:
    QJsonValue ask(const QString& op, const QJsonObject& args,
                   DWORD timeout = ExtensionPort::kRequestTimeout) const;
    // A request answered by the frame's page, which a large page may keep
    // busy for long.
    QJsonValue askPage(const QString& op, const QJsonObject& args) const;

    ExtensionPort* port_;
};

using BrowserRequestsPtr = std::shared_ptr<BrowserRequests>;
