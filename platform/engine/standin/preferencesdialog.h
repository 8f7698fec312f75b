#pragma once
// The stand-in's options editor as the user sees it: a modeless dialog over
// the caller's window with the dictionaries the engine loads (the panel
// "DictionariesPanel") and, where the caller supports them, the markup
// options. OK writes what changed into the options object; either way the
// caller's notifier hears that the dialog has finished.

#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"

#include <QDialog>

#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

class PreferencesDialog : public QDialog {
public:
    // `editor` is passed to the notifier (IPreferencesEditorNotifier).
    PreferencesDialog(QWidget* parent, const QString& title, IDispatch* options,
                      IDispatch* notifier, IDispatch* editor,
                      const std::map<std::u16string, LONG>& features, const std::u16string& panel);
    ~PreferencesDialog() override;

    // Whether a dialog can be shown over `parent` on this thread: a widget
    // application's own thread and a window of this process to stand over.
    static QWidget* ParentFor(LONG parent);

protected:
    void done(int result) override;

private:
    void addDictionary();
    void removeDictionary();
    void apply();
    void finish(bool accepted);

    ComPtr<IDispatch> options_;
    ComPtr<IDispatch> notifier_;
    ComPtr<IDispatch> editor_;
    QTabWidget* panels_ = nullptr;
    QListWidget* dictionaries_ = nullptr;
    QLineEdit* newDictionary_ = nullptr;
    std::vector<std::pair<std::u16string, QCheckBox*>> markup_;
    std::vector<std::u16string> loaded_;
    bool finished_ = false;
};
