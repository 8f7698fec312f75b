#pragma once
// The stand-in dictionary browser's window: the word looked up and its
// entries, one per line.

#include "platform/engine/standin/standinwindows.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QListWidget;

class DictionaryBrowserWindow : public QWidget, public DictionaryBrowserView {
public:
    DictionaryBrowserWindow();

    void ShowEntries(const std::u16string& caption, const std::u16string& word,
                     const std::u16string& pair,
                     const std::vector<std::u16string>& entries) override;
    void SetVisible(bool visible) override { setVisible(visible); }
    LONG WindowId() override { return LONG(winId()); }
    void DeleteLater() override { deleteLater(); }

private:
    QLabel* heading_;
    QListWidget* entries_;
};
