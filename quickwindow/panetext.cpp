/*
 * Changes to a pane's text store run through one helper that brackets them with BeginReplacing and
 * EndReplacing. Setting and appending are replacements over a range worked out from the store's
 * current length. Loading a file first turns it into decoded text with LF line ends, and touches
 * the pane only after that has succeeded.
 */
#include "quickwindow/panetext.h"

#include "framework/japanesedecoding.h"
#include "framework/lineends.h"
#include "quickwindow/mainwindoweditview.h"

#include <QFile>

#include <algorithm>

namespace {

// The pane's count of replacements is raised while `replace` runs.
template <class Replace> void replacing(MainWindowEditView& pane, Replace replace) {
    pane.BeginReplacing();
    try {
        replace();
    } catch (...) {
        // A throwing replacement must lower the count too, or the pane would go on treating later
        // typing as the window's own change.
        pane.EndReplacing();
        throw;
    }
    pane.EndReplacing();
}

} // namespace

void PaneReplaceText(MainWindowEditView& pane, size_t start, size_t end,
                     const std::u16string& text) {
    replacing(pane, [&] { pane.GetOwnTextStore().Replace(start, end, text); });
}

void PaneSetText(MainWindowEditView& pane, const std::u16string& text) {
    PaneReplaceText(pane, 0, pane.GetOwnTextStore().GetLength(), text);
}

void PaneAppendText(MainWindowEditView& pane, const std::u16string& text) {
    const size_t end = pane.GetOwnTextStore().GetLength();
    PaneReplaceText(pane, end, end, text);
}

std::u16string PaneGetText(const MainWindowEditView& pane, size_t start, ptrdiff_t count) {
    // The cast only reaches the accessor, and the store is then read through a const reference.
    const ChunkedArrayTextStore& store = const_cast<MainWindowEditView&>(pane).GetOwnTextStore();
    const size_t length = store.GetLength();
    if (count < 0) {
        start = 0;
        count = ptrdiff_t(length);
    }
    if (count == 0 || start >= length)
        return {};
    // With 5 characters, start 3 and count 10 the range is cut to 3..5.
    std::u16string text = store.GetText(start, std::min(length, start + size_t(count)));
    if (const size_t nul = text.find(u'\0'); nul != std::u16string::npos)
        text.erase(nul);
    return text;
}

bool ReadTextFileForPane(const std::string& path, const std::string& language,
                         std::u16string& text) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const QByteArray bytes = file.readAll();
    // A read error shows only as fewer bytes than the size taken before it.
    if (bytes.size() < size)
        return false;
    try {
        const UINT codePage = DetectCodePage(bytes.constData(), size_t(bytes.size()), language);
        text = DecodeToWide(bytes.constData(), size_t(bytes.size()), codePage);
    } catch (...) {
        return false;
    }
    // NULs go only after decoding, because in UTF-16 bytes a zero is half of an ordinary
    // character.
    text.erase(std::remove(text.begin(), text.end(), u'\0'), text.end());
    text = MakeLfLineEnds(text);
    return true;
}

bool LoadTextFileIntoPane(const std::string& path, MainWindowEditView& pane) {
    std::u16string text;
    if (!ReadTextFileForPane(path, pane.GetLanguage(), text))
        return false;
    // Without a selection both positions are equal, and the file's text is inserted there.
    const size_t start = pane.GetSelectionStart();
    const size_t end = pane.GetSelectionEnd();
    ChunkedArrayTextStore& store = pane.GetOwnTextStore();
    replacing(pane, [&] { store.Replace(start, end, text); });
    pane.GetUndoHandler().Commit();
    return true;
}
