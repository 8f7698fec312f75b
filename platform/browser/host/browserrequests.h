#pragma once
// What the browser objects ask of the extension, one request each: the
// state of a tab, a navigation, and the document, selection and child
// frames of a frame of a tab. A failed or refused request is thrown as
// HResultException(E_FAIL); once the host has let go of the connection
// every request fails so.

#include <QJsonObject>

#include <memory>
#include <string>
#include <vector>

class ExtensionPort;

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

private:
    QJsonValue ask(const QString& op, const QJsonObject& args) const;

    ExtensionPort* port_;
};

using BrowserRequestsPtr = std::shared_ptr<BrowserRequests>;
