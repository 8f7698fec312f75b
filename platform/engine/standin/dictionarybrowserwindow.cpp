/*
 * Shows one look-up as a heading above a list. The widgets are made once, and each ShowEntries
 * call replaces their contents and brings the window to the front.
 */
#include "platform/engine/standin/dictionarybrowserwindow.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// Both widgets have this window as parent, so Qt deletes them with it.
DictionaryBrowserWindow::DictionaryBrowserWindow()
    : heading_(new QLabel(this)), entries_(new QListWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(entries_);
    // Words are shown as text, never as markup.
    heading_->setTextFormat(Qt::PlainText);
    resize(360, 240);
}

void DictionaryBrowserWindow::ShowEntries(const std::u16string& caption, const std::u16string& word,
                                          const std::u16string& pair,
                                          const std::vector<std::u16string>& entries) {
    setWindowTitle(caption.empty() ? QStringLiteral("Dictionary Browser")
                                   : QString::fromStdU16String(caption));
    heading_->setText(QString::fromStdU16String(word) + QStringLiteral("  (") +
                      QString::fromStdU16String(pair) + QStringLiteral(")"));
    entries_->clear();
    // An entry "cat\tneko\tnoun" appears as "cat  —  neko  —  noun".
    for (const std::u16string& entry : entries)
        entries_->addItem(QString::fromStdU16String(entry).replace(u'\t', QStringLiteral("  —  ")));
    // A placeholder row tells an empty result from a list not yet filled.
    if (entries.empty())
        entries_->addItem(QStringLiteral("(no entries)"));
    show();
    raise();
    activateWindow();
}
