#pragma once
// The stand-in dictionary browser's window: the word looked up and its
// entries, one per line.

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QListWidget;

class DictionaryBrowserWindow : public QWidget {
public:
    DictionaryBrowserWindow();

    void ShowEntries(const std::u16string& caption, const std::u16string& word,
                     const std::u16string& pair, const std::vector<std::u16string>& entries);

    // Only where a widget application runs on this thread.
    static bool CanOpen();

private:
    QLabel* heading_;
    QListWidget* entries_;
};
